import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { api, apiClient, currentToken, setToken } from "../api";
import { ShellContext, ShellStore } from "../shell";
import { InlineSignIn } from "./InlineSignIn";

const user = {
  name: "Ada",
  email: "ada@example.com",
  email_verified: true,
  approval_pending: false,
  store_transcripts: false,
};

function signedInShell(answers: Record<string, { status: number; body: unknown }[]>) {
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string) => {
      const answer = answers[new URL(url).pathname]?.shift() ?? { status: 200, body: user };
      return new Response(JSON.stringify(answer.body), { status: answer.status });
    }),
  );
  const hostCalls: string[] = [];
  const shell = new ShellStore({
    api,
    client: apiClient,
    invoke: async (cmd) => {
      hostCalls.push(cmd);
      return cmd === "load_token" ? "old-token" : null;
    },
    getToken: currentToken,
    setToken,
  });
  const detach = shell.attach(window);
  return { shell, hostCalls, detach };
}

async function submit(password: string) {
  fireEvent.change(screen.getByLabelText("Password"), { target: { value: password } });
  await act(async () => screen.getByRole("button", { name: "Sign in" }).click());
}

describe("InlineSignIn", () => {
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    setToken("");
  });

  it("a wrong password shows the message and keeps the user signed in", async () => {
    const { shell, hostCalls, detach } = signedInShell({
      "/v1/auth/login": [{ status: 401, body: { error: { message: "Wrong email or password." } } }],
    });
    await shell.start();
    render(
      <ShellContext.Provider value={shell}>
        <InlineSignIn email="ada@example.com" />
      </ShellContext.Provider>,
    );
    expect(screen.getByLabelText("Password")).toHaveAttribute(
      "placeholder",
      "Password for ada@example.com",
    );
    expect(screen.queryByLabelText("Email")).toBeNull();
    await submit("nope");
    expect(await screen.findByRole("alert")).toHaveTextContent("Wrong email or password.");
    expect(shell.getState()).toMatchObject({ screen: { name: "home" }, user });
    expect(hostCalls).not.toContain("clear_token");
    detach();
  });

  it("success stores the new token, clears the password and hands back the user", async () => {
    const { shell, hostCalls, detach } = signedInShell({
      "/v1/auth/login": [{ status: 200, body: { access_token: "new-token", user } }],
    });
    await shell.start();
    const onSignedIn = vi.fn();
    render(
      <ShellContext.Provider value={shell}>
        <InlineSignIn onSignedIn={onSignedIn} />
      </ShellContext.Provider>,
    );
    fireEvent.change(screen.getByLabelText("Email"), { target: { value: "ada@example.com" } });
    await submit("right");
    expect(onSignedIn).toHaveBeenCalledWith(user);
    expect(currentToken()).toBe("new-token");
    expect(hostCalls).toContain("save_token");
    expect(screen.getByLabelText("Password")).toHaveValue("");
    detach();
  });
});
