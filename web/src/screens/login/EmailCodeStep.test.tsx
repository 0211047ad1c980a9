import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EMAIL_POLL_MS, EmailCodeStep } from "./EmailCodeStep";

type Answer = { status: number; body: unknown };

/** Answers service requests by path from queues; unknown paths answer a pending status. */
function serviceScript(queues: Record<string, Answer[]>) {
  const calls: string[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string) => {
      const path = new URL(url).pathname.replace("/v1/auth/verify-email/", "");
      calls.push(path);
      const answer = queues[path]?.shift() ?? { status: 200, body: { status: "pending" } };
      return new Response(JSON.stringify(answer.body), { status: answer.status });
    }),
  );
  return calls;
}

const signedIn = { access_token: "t", user: { email: "a@b.c" } };

function renderStep(resendIn = 0, outcomes: boolean[] = []) {
  const onResult = vi.fn(async () => outcomes.shift() ?? true);
  render(
    <EmailCodeStep
      challenge="ch1"
      email="a@b.c"
      resendIn={resendIn}
      onResult={onResult}
      onStartOver={() => undefined}
    />,
  );
  return onResult;
}

const tick = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const typeCode = (value: string) =>
  act(async () => {
    fireEvent.change(screen.getByLabelText("Code from the email"), { target: { value } });
  });

describe("EmailCodeStep", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it("counts down before a resend, then restarts from the answer", async () => {
    const calls = serviceScript({
      resend: [{ status: 200, body: { status: "sent", resend_in: 30 } }],
    });
    renderStep(2);
    expect(screen.getByRole("button", { name: "Send a new code in 2 s" })).toBeDisabled();
    await tick(1_000);
    expect(screen.getByRole("button", { name: "Send a new code in 1 s" })).toBeDisabled();
    await tick(1_000);
    await act(async () => screen.getByRole("button", { name: "Send a new code" }).click());
    await tick(0);
    expect(calls).toContain("resend");
    expect(screen.getByText("New code sent. The old one no longer works.")).toBeVisible();
    expect(screen.getByRole("button", { name: "Send a new code in 30 s" })).toBeDisabled();
  });

  it("a 429 restarts the countdown from the service's wait", async () => {
    serviceScript({
      resend: [
        {
          status: 429,
          body: { detail: { message: "Slow down.", code: "rate_limited", resend_in: 12 } },
        },
      ],
    });
    renderStep();
    await act(async () => screen.getByRole("button", { name: "Send a new code" }).click());
    await tick(0);
    expect(screen.getByRole("alert")).toHaveTextContent("Slow down.");
    expect(screen.getByRole("button", { name: "Send a new code in 12 s" })).toBeDisabled();
  });

  it("keeps digits only and submits at six; a wrong code empties the field", async () => {
    const calls = serviceScript({ code: [{ status: 400, body: {} }] });
    renderStep();
    await typeCode("12a-34");
    expect(screen.getByLabelText("Code from the email")).toHaveValue("1234");
    expect(calls).not.toContain("code");
    await typeCode("1234567");
    await tick(0);
    expect(calls.filter((c) => c === "code")).toHaveLength(1);
    expect(screen.getByRole("alert")).toHaveTextContent("Request failed (400).");
    expect(screen.getByLabelText("Code from the email")).toHaveValue("");
  });

  it("polls the status and completes only once when a code finishes too", async () => {
    serviceScript({
      status: [
        { status: 200, body: { status: "pending" } },
        { status: 200, body: signedIn },
      ],
      code: [{ status: 200, body: signedIn }],
    });
    const onResult = renderStep();
    await tick(EMAIL_POLL_MS);
    expect(onResult).not.toHaveBeenCalled();
    await tick(EMAIL_POLL_MS);
    expect(onResult).toHaveBeenCalledTimes(1);
    await typeCode("123456");
    await tick(EMAIL_POLL_MS);
    expect(onResult).toHaveBeenCalledTimes(1);
  });

  it("a completion that did not sign in can be tried again", async () => {
    serviceScript({
      status: [
        { status: 200, body: signedIn },
        { status: 200, body: signedIn },
      ],
      code: [{ status: 200, body: signedIn }],
    });
    const onResult = renderStep(0, [false, false, true]);
    await tick(EMAIL_POLL_MS);
    expect(onResult).toHaveBeenCalledTimes(1);
    await typeCode("123456");
    await tick(0);
    expect(onResult).toHaveBeenCalledTimes(2);
    await tick(EMAIL_POLL_MS);
    expect(onResult).toHaveBeenCalledTimes(3);
    await tick(EMAIL_POLL_MS);
    expect(onResult).toHaveBeenCalledTimes(3);
  });

  it("a 401 expires the challenge", async () => {
    serviceScript({ status: [{ status: 401, body: {} }] });
    renderStep();
    await tick(EMAIL_POLL_MS);
    expect(screen.getByLabelText("Code from the email")).toBeDisabled();
    expect(screen.getByRole("button", { name: "Sign in again" })).toBeVisible();
  });
});
