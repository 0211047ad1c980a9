import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { api, apiClient } from "../../api";
import { browserHost } from "../../bridge";
import { ShellContext, ShellStore } from "../../shell";
import { LoginScreen } from "./LoginScreen";

const user = {
  name: "Ada",
  email: "ada@example.com",
  email_verified: true,
  approval_pending: false,
  store_transcripts: false,
};

type Answer = { status: number; body: unknown };

function serviceAnswers(answers: Record<string, Answer>) {
  const calls: string[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string) => {
      const path = new URL(url).pathname;
      calls.push(path);
      const answer = answers[path] ?? { status: 404, body: {} };
      return new Response(JSON.stringify(answer.body), { status: answer.status });
    }),
  );
  return calls;
}

function renderLogin() {
  const shell = new ShellStore({
    api,
    client: apiClient,
    invoke: async () => null,
    getToken: () => "",
    setToken: () => undefined,
  });
  render(
    <ShellContext.Provider value={shell}>
      <LoginScreen />
    </ShellContext.Provider>,
  );
  return shell;
}

const googleOn = {
  "/v1/auth/config": { status: 200, body: { google: true, email_verification: "optional" } },
};

describe("LoginScreen", () => {
  beforeEach(() => {
    browserHost().handle("google_sign_in_cancel", () => null);
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it.each([
    ["cancelled", null],
    ["duplicate", null],
    ["denied", "Google sign-in was cancelled in the browser."],
    [
      "failed: couldn't open the browser: none",
      "Mirel couldn't open your browser. Check that you have a default browser set, then try again.",
    ],
  ])("a Google attempt failing with %j", async (failure, message) => {
    serviceAnswers(googleOn);
    browserHost().handle("google_sign_in", () => {
      throw failure;
    });
    renderLogin();
    const google = await screen.findByRole("button", { name: "Continue with Google" });
    await act(async () => google.click());
    expect(await screen.findByRole("button", { name: "Continue with Google" })).toBeEnabled();
    if (message) expect(screen.getByRole("alert")).toHaveTextContent(message);
    else expect(screen.queryByRole("alert")).toBeNull();
  });

  it("Google, then a second factor, then home", async () => {
    const calls = serviceAnswers({
      ...googleOn,
      "/v1/auth/desktop/exchange": {
        status: 200,
        body: { two_factor_required: true, challenge: "c2" },
      },
      "/v1/auth/login/2fa": { status: 200, body: { access_token: "tok", user } },
    });
    let attempt: unknown;
    browserHost().handle("google_sign_in", (args) => {
      attempt = args;
      return { code: "code1", verifier: "v".repeat(43) };
    });
    const shell = renderLogin();
    const google = await screen.findByRole("button", { name: "Continue with Google" });
    await act(async () => google.click());
    expect(attempt).toMatchObject({
      apiUrl: apiClient.baseUrl,
      attempt: expect.stringMatching(/^[0-9a-f-]{36}$/),
    });
    const code = await screen.findByLabelText("Code from your authenticator app");
    expect(screen.queryByRole("button", { name: "Continue with Google" })).toBeNull();
    fireEvent.change(code, { target: { value: "123 456" } });
    await act(async () => screen.getByRole("button", { name: "Verify and sign in" }).click());
    expect(calls).toContain("/v1/auth/login/2fa");
    expect(shell.getState()).toMatchObject({ screen: { name: "home" }, user });
  });

  it("an unconfirmed e-mail opens the code step instead of an error", async () => {
    serviceAnswers({
      "/v1/auth/login": {
        status: 403,
        body: {
          detail: {
            message: "Confirm your email to finish signing in.",
            code: "verify_email",
            challenge: "c3",
            email: "ada@example.com",
            resend_in: 30,
          },
        },
      },
    });
    renderLogin();
    fireEvent.change(screen.getByLabelText("Email"), { target: { value: " ada@example.com " } });
    fireEvent.change(screen.getByLabelText("Password"), { target: { value: "pw" } });
    await act(async () => screen.getByRole("button", { name: "Sign in" }).click());
    expect(await screen.findByLabelText("Code from the email")).toBeVisible();
    expect(screen.getByText(/We sent a 6-digit code to/)).toHaveTextContent("ada@example.com");
    expect(screen.getByRole("button", { name: "Send a new code in 30 s" })).toBeDisabled();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
