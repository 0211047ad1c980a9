import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiClient, ApiError, createApi } from "../api";
import type { User } from "../api";
import { ME_RETRY_MS, ShellStore, TOKEN_NOT_STORED } from "./shellStore";

const user: User = {
  name: "Ada",
  email: "ada@example.com",
  email_verified: true,
  approval_pending: false,
  store_transcripts: false,
};

type Answer = { status: number; body?: unknown } | "down";

/** A shell over a real client whose fetch answers from a per-path script. */
function setup(options: { stored?: string | null; answers?: Record<string, Answer[]> } = {}) {
  let token = "";
  const answers = options.answers ?? {};
  const requests: string[] = [];
  const fetchImpl = (async (url: string) => {
    const path = new URL(url).pathname;
    requests.push(path);
    const answer = answers[path]?.shift() ?? { status: 200, body: user };
    if (answer === "down") throw new TypeError("Failed to fetch");
    return new Response(JSON.stringify(answer.body ?? {}), { status: answer.status });
  }) as unknown as typeof fetch;
  const client = new ApiClient({
    baseUrl: "http://127.0.0.1:8787",
    getToken: () => token,
    fetch: fetchImpl,
    isOnline: () => true,
  });
  const hostCalls: string[] = [];
  const invoke = vi.fn(async (cmd: string) => {
    hostCalls.push(cmd);
    if (cmd === "load_token") return options.stored ?? null;
    if (cmd === "save_token") throw "keychain locked";
    return null;
  });
  const shell = new ShellStore({
    api: createApi(client),
    client,
    invoke,
    getToken: () => token,
    setToken: (next) => (token = next),
  });
  const detach = shell.attach(window);
  return { shell, requests, hostCalls, client, detach, token: () => token };
}

describe("start", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    ["no stored token", null, [], "login", null],
    ["a valid token", "tok", [], "home", user],
    ["a rejected token (401)", "tok", [{ status: 401 }], "login", null],
    ["a forbidden token (403)", "tok", [{ status: 403 }], "login", null],
    ["the service is down", "tok", ["down"], "home", null],
    ["a server error", "tok", [{ status: 500 }], "home", null],
  ] as const)("with %s", async (_name, stored, me, screen, expectedUser) => {
    const { shell, detach } = setup({ stored, answers: { "/v1/auth/me": [...me] } });
    await shell.start();
    expect(shell.getState().screen.name).toBe(screen);
    expect(shell.getState().user).toEqual(expectedUser);
    detach();
    shell.dispose();
  });

  it("retries me every 30 s and on focus while offline, then stops", async () => {
    const { shell, requests, detach } = setup({
      stored: "tok",
      answers: { "/v1/auth/me": ["down", "down", "down"] },
    });
    await shell.start();
    expect(requests).toEqual(["/v1/auth/me"]);
    await vi.advanceTimersByTimeAsync(ME_RETRY_MS);
    expect(requests).toHaveLength(2);
    window.dispatchEvent(new Event("focus"));
    await vi.advanceTimersByTimeAsync(0);
    expect(requests).toHaveLength(3);
    window.dispatchEvent(new Event("online"));
    await vi.advanceTimersByTimeAsync(0);
    expect(shell.getState().user).toEqual(user);
    expect(shell.getState().screen.name).toBe("home");
    await vi.advanceTimersByTimeAsync(ME_RETRY_MS * 3);
    window.dispatchEvent(new Event("focus"));
    expect(requests).toHaveLength(4);
    detach();
  });

  it("a 403 while retrying signs out", async () => {
    const { shell, hostCalls, detach, token } = setup({
      stored: "tok",
      answers: { "/v1/auth/me": ["down", { status: 403 }] },
    });
    await shell.start();
    await vi.advanceTimersByTimeAsync(ME_RETRY_MS);
    expect(shell.getState().screen.name).toBe("login");
    expect(token()).toBe("");
    expect(hostCalls).toContain("clear_token");
    detach();
    shell.dispose();
  });
});

describe("sign-in and sign-out", () => {
  it("a token the keychain can't keep still signs in, with a warning", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { shell, token } = setup();
    await shell.start();
    await expect(shell.completeSignIn({ access_token: "fresh", user })).resolves.toBeNull();
    expect(warn).toHaveBeenCalledWith(TOKEN_NOT_STORED);
    expect(JSON.stringify(warn.mock.calls)).not.toContain("fresh");
    expect(token()).toBe("fresh");
    expect(shell.getState()).toMatchObject({ user, screen: { name: "home" } });
    warn.mockRestore();
  });

  it("a result without a token does not sign in", async () => {
    const { shell } = setup();
    await shell.start();
    await expect(shell.completeSignIn({ user })).resolves.toBe(
      "Sign-in didn't finish. Please try again.",
    );
    expect(shell.getState().screen.name).toBe("login");
  });

  it("a token without a user record signs in and reads the user", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { shell, requests } = setup();
    await shell.start();
    await expect(shell.completeSignIn({ access_token: "fresh" })).resolves.toBeNull();
    expect(shell.getState()).toMatchObject({ screen: { name: "home" }, user: null });
    window.dispatchEvent(new Event("focus"));
    await vi.waitFor(() => expect(shell.getState().user).toEqual(user));
    expect(requests).toEqual(["/v1/auth/me"]);
    shell.dispose();
  });

  it("sign out everywhere keeps the user signed in when the service refuses", async () => {
    const { shell, requests } = setup({
      stored: "tok",
      answers: { "/v1/auth/logout-all": [{ status: 500 }] },
    });
    await shell.start();
    await expect(shell.signOutEverywhere()).resolves.toBe(
      "Mirel had a problem. Try again shortly.",
    );
    expect(shell.getState().user).toEqual(user);
    await expect(shell.signOutEverywhere()).resolves.toBeNull();
    expect(shell.getState()).toMatchObject({ user: null, screen: { name: "login" } });
    expect(requests.filter((p) => p === "/v1/auth/logout-all")).toHaveLength(2);
  });

  it("sign-out sends nothing to the service", async () => {
    const { shell, requests, hostCalls } = setup({ stored: "tok" });
    await shell.start();
    requests.length = 0;
    await shell.signOut();
    expect(requests).toEqual([]);
    expect(hostCalls.at(-1)).toBe("clear_token");
  });
});

describe("unauthorised answers", () => {
  const live = { name: "live", session: { id: "s1" }, launch: {} } as const;

  it("on the live screen set signInExpired and keep the session", async () => {
    const { shell, client, token } = setup({
      stored: "tok",
      answers: { "/v1/sessions/s1/live-ticket": [{ status: 401 }] },
    });
    await shell.start();
    shell.navigate(live);
    await expect(createApi(client).liveTicket("s1")).rejects.toBeInstanceOf(ApiError);
    expect(shell.getState()).toMatchObject({ screen: live, signInExpired: true, user });
    expect(token()).toBe("tok");
    shell.navigate({ name: "home" });
    expect(shell.getState().signInExpired).toBe(false);
  });

  it("on any other screen sign out", async () => {
    const { shell, client, token } = setup({
      stored: "tok",
      answers: { "/v1/sessions": [{ status: 401 }] },
    });
    await shell.start();
    shell.navigate({ name: "history" });
    await expect(createApi(client).listSessions()).rejects.toMatchObject({ status: 401 });
    expect(shell.getState()).toMatchObject({ screen: { name: "login" }, user: null });
    expect(token()).toBe("");
  });

  it("a wrong password in a quiet sign-in does not sign out", async () => {
    const { shell, client } = setup({
      stored: "tok",
      answers: {
        "/v1/auth/login": [
          { status: 401, body: { error: { message: "Wrong email or password." } } },
        ],
      },
    });
    await shell.start();
    const api = createApi(client);
    await expect(client.quietly(() => api.login("ada@example.com", "nope"))).rejects.toMatchObject({
      message: "Wrong email or password.",
    });
    expect(shell.getState()).toMatchObject({ screen: { name: "home" }, user });
  });
});
