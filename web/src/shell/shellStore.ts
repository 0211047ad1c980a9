// The shell's state: which screen is shown, who is signed in, and whether the sign-in expired
// during a live session. Owns the start sequence, sign-in completion and sign-out.
import { isApiError } from "../api";
import type { Api, ApiClient, SignInResult, User } from "../api";
import { errorText } from "../ui/errorText";
import type { Screen } from "./screens";

export interface ShellState {
  screen: Screen;
  user: User | null;
  signInExpired: boolean;
}

export interface ShellDeps {
  api: Pick<Api, "me" | "logoutAll">;
  client: Pick<ApiClient, "setUnauthorizedHandler">;
  invoke: (cmd: string, args?: object) => Promise<unknown>;
  getToken: () => string;
  setToken: (token: string) => void;
}

export const ME_RETRY_MS = 30_000;
export const TOKEN_NOT_STORED =
  "Couldn't store token in the OS keychain; you'll need to sign in next launch.";
export const SIGN_IN_UNFINISHED = "Sign-in didn't finish. Please try again.";

type Listener = () => void;

export class ShellStore {
  private state: ShellState = { screen: { name: "boot" }, user: null, signInExpired: false };
  private readonly listeners = new Set<Listener>();
  private retryTimer: ReturnType<typeof setInterval> | undefined;
  private meInFlight: Promise<void> | undefined;
  private started: Promise<void> | undefined;
  private readonly deps: ShellDeps;

  constructor(deps: ShellDeps) {
    this.deps = deps;
  }

  getState = (): ShellState => this.state;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(patch: Partial<ShellState>): void {
    this.state = { ...this.state, ...patch };
    this.scheduleUserRetry();
    for (const listener of [...this.listeners]) listener();
  }

  navigate = (screen: Screen): void => {
    const leavingLive = this.state.screen.name === "live" && screen.name !== "live";
    this.update(leavingLive ? { screen, signInExpired: false } : { screen });
  };

  setUser = (user: User): void => {
    this.update({ user });
  };

  /** Reads the stored token and shows the sign-in or home screen (once per page). */
  start(): Promise<void> {
    this.started ??= this.boot();
    return this.started;
  }

  private async boot(): Promise<void> {
    const stored = await this.deps.invoke("load_token").catch(() => null);
    if (typeof stored !== "string" || stored === "") {
      this.update({ screen: { name: "login" } });
      return;
    }
    this.deps.setToken(stored);
    try {
      const user = await this.deps.api.me();
      this.update({ user, screen: { name: "home" } });
    } catch (error) {
      if (isApiError(error) && (error.status === 401 || error.status === 403)) {
        await this.signOut();
      } else {
        this.update({ screen: { name: "home" } });
      }
    }
  }

  /** Re-reads the user while the page runs without one (offline start). */
  refreshUser = (): Promise<void> => {
    this.meInFlight ??= this.deps.api
      .me()
      .then(
        (user) => {
          if (this.deps.getToken()) this.update({ user });
        },
        async (error: unknown) => {
          if (isApiError(error) && error.status === 403) await this.signOut();
        },
      )
      .finally(() => {
        this.meInFlight = undefined;
      });
    return this.meInFlight;
  };

  private needsUser(): boolean {
    const { screen, user } = this.state;
    return user === null && screen.name !== "boot" && screen.name !== "login";
  }

  private scheduleUserRetry(): void {
    if (this.needsUser() && this.retryTimer === undefined) {
      this.retryTimer = setInterval(() => void this.refreshUser(), ME_RETRY_MS);
    } else if (!this.needsUser() && this.retryTimer !== undefined) {
      clearInterval(this.retryTimer);
      this.retryTimer = undefined;
    }
  }

  /** Window focus and coming back online: try again at once when no user is known. */
  retryNow = (): void => {
    if (this.needsUser()) void this.refreshUser();
  };

  /** Accepts a sign-in result. Returns an error message when it does not sign in. */
  async completeSignIn(result: SignInResult): Promise<string | null> {
    if (!result.access_token) return SIGN_IN_UNFINISHED;
    this.deps.setToken(result.access_token);
    try {
      await this.deps.invoke("save_token", { token: result.access_token });
    } catch {
      console.warn(TOKEN_NOT_STORED);
    }
    // Without a user record the shell reads it like after an offline start.
    this.update({ user: result.user ?? null, signInExpired: false, screen: { name: "home" } });
    return null;
  }

  /** Stores a token obtained by an inline sign-in, keeping the current screen. */
  async renewSignIn(result: SignInResult): Promise<User | null> {
    if (!result.access_token) return null;
    this.deps.setToken(result.access_token);
    await this.deps.invoke("save_token", { token: result.access_token }).catch(() => {
      console.warn(TOKEN_NOT_STORED);
    });
    const user = result.user ?? this.state.user;
    this.update({ user, signInExpired: false });
    return user;
  }

  signOut = async (): Promise<void> => {
    this.deps.setToken("");
    this.update({ user: null, signInExpired: false, screen: { name: "login" } });
    await this.deps.invoke("clear_token").catch(() => undefined);
  };

  /** Revokes every token of the account. Returns the failure's message, or null on success. */
  async signOutEverywhere(): Promise<string | null> {
    try {
      await this.deps.api.logoutAll();
    } catch (error) {
      return errorText(error, "Couldn't sign out everywhere.");
    }
    await this.signOut();
    return null;
  }

  /** The service no longer accepts the sign-in. The live view carries on and shows a banner. */
  handleUnauthorized = (): void => {
    if (this.state.screen.name === "live") {
      this.update({ signInExpired: true });
      return;
    }
    void this.signOut();
  };

  /** Wires the unauthorised handler and the retry triggers; returns the undo. */
  attach(target: Window): () => void {
    this.deps.client.setUnauthorizedHandler(this.handleUnauthorized);
    target.addEventListener("focus", this.retryNow);
    target.addEventListener("online", this.retryNow);
    return () => {
      this.deps.client.setUnauthorizedHandler(null);
      target.removeEventListener("focus", this.retryNow);
      target.removeEventListener("online", this.retryNow);
    };
  }

  dispose(): void {
    if (this.retryTimer !== undefined) clearInterval(this.retryTimer);
    this.retryTimer = undefined;
  }
}
