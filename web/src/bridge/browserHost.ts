// Stand-in for the desktop host when the page runs in a plain browser (development server,
// Playwright). Tests script it through `window.__MIREL_BROWSER_HOST__` or, before the page
// loads, by defining `window.__MIREL_BROWSER_HOST_INIT__(host)` in an init script.
import { Channel } from "./channel";
import { dispatchEvent } from "./eventBus";
import { HostError, hostErrorOf } from "./hostError";
import { plugStandInHost, type StandInHost } from "./invoke";

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

const TOKEN_KEY = "mirel-browser-host.token";
const APP_VERSION = "0.1.59";

export class BrowserHost implements StandInHost {
  readonly label: string;
  /** What `hostPlatform()` answers; a test may change it before the page reads it. */
  platform = "linux";
  readonly calls: RecordedCall[] = [];
  private readonly handlers = new Map<string, CommandHandler>();
  private readonly peers: BroadcastChannel | undefined;

  constructor(label: string) {
    this.label = label;
    this.peers =
      typeof BroadcastChannel === "undefined"
        ? undefined
        : new BroadcastChannel("mirel-browser-host");
    if (this.peers) {
      this.peers.onmessage = (
        message: MessageEvent<{ target: string | null; event: string; payload: unknown }>,
      ) => {
        const { target, event, payload } = message.data;
        if (target === null || target === this.label) dispatchEvent(event, payload);
      };
    }
    this.installDefaults();
  }

  /**
   * Replaces the answer of one command. A handler rejects like the host by throwing a string, a
   * HostError, or the host's `{ err, kind }` reply.
   */
  handle(cmd: string, handler: CommandHandler): void {
    this.handlers.set(cmd, handler);
  }

  /** Delivers an event to this page, as the host would. */
  emit(event: string, payload: unknown = null): void {
    dispatchEvent(event, payload);
  }

  /** Sends a message on a channel that the page passed to a command. */
  send(channel: unknown, message: unknown): void {
    if (channel instanceof Channel) channel.onmessage(message);
  }

  async invoke<T>(cmd: string, args: object): Promise<T> {
    const record = args as Record<string, unknown>;
    this.calls.push({ cmd, args: record });
    const handler = this.handlers.get(cmd);
    if (!handler) throw new HostError(`Command ${cmd} not found`);
    try {
      return (await handler(record)) as T;
    } catch (error) {
      throw asHostFailure(error);
    }
  }

  private installDefaults(): void {
    const session = typeof sessionStorage === "undefined" ? undefined : sessionStorage;
    this.handle("load_token", () => session?.getItem(TOKEN_KEY) ?? null);
    this.handle("save_token", ({ token }) => {
      session?.setItem(TOKEN_KEY, String(token));
      return null;
    });
    this.handle("clear_token", () => {
      session?.removeItem(TOKEN_KEY);
      return null;
    });
    this.handle("app|version", () => APP_VERSION);
    this.handle("app|name", () => "Mirel");
    this.handle("event|emit", ({ event, payload }) => {
      dispatchEvent(String(event), payload);
      this.peers?.postMessage({ target: null, event, payload });
      return null;
    });
    this.handle("event|emit_to", ({ target, event, payload }) => {
      if (target === this.label) dispatchEvent(String(event), payload);
      else this.peers?.postMessage({ target, event, payload });
      return null;
    });
    this.handle("opener|open_url", ({ url }) => {
      window.open(String(url), "_blank", "noopener");
      return null;
    });
    this.handle("clipboard|write_text", async ({ text }) => {
      await navigator.clipboard?.writeText(String(text));
      return null;
    });
    // A browser cannot keep a window out of captures: answered like a desktop without the facility.
    const privacy = { shield: false };
    const status = () => ({
      platform: "browser",
      temporaryCapture: false,
      windows: [{ label: this.label, requested: privacy.shield, mode: "unsupported", error: null }],
    });
    this.handle("set_window_privacy", ({ shield }) => {
      privacy.shield = shield === true;
      return status();
    });
    this.handle("window_privacy_status", status);
    // Scrolling capture is there once a test scripts it.
    this.handle("capabilities", () => ({
      scrollingCapture: this.handlers.has("capture_scrolling"),
    }));
    for (const cmd of [
      "quit_app",
      "window|show",
      "window|hide",
      "window|set_focus",
      "window|unminimize",
      "window|minimize",
      "window|close",
      "window|set_size",
      "window|set_position",
      "window|set_always_on_top",
      "window|set_effects",
      "window|start_dragging",
      "global_shortcut|register",
      "global_shortcut|unregister",
      "global_shortcut|unregister_all",
      "google_sign_in_cancel",
    ]) {
      this.handle(cmd, () => null);
    }
  }
}

/** What a handler threw, as the desktop host would reject with it; other errors pass as they are. */
function asHostFailure(error: unknown): unknown {
  if (typeof error === "string") return new HostError(error);
  if (typeof error === "object" && error !== null && !(error instanceof Error) && "err" in error) {
    return hostErrorOf(error.err, "kind" in error ? error.kind : undefined);
  }
  return error;
}

declare global {
  interface Window {
    __MIREL_BROWSER_HOST__?: BrowserHost;
    __MIREL_BROWSER_HOST_INIT__?: (host: BrowserHost) => void;
  }
}

let instance: BrowserHost | undefined;

export function browserHost(): BrowserHost {
  if (!instance) {
    const label = document.documentElement.dataset.windowLabel ?? "main";
    instance = new BrowserHost(label);
    window.__MIREL_BROWSER_HOST__ = instance;
    window.__MIREL_BROWSER_HOST_INIT__?.(instance);
  }
  return instance;
}

plugStandInHost(browserHost);
