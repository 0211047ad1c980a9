// The page's one update store: when to look for a release, download and install it, and the gate
// before a session starts. Views subscribe to it.
import { Channel, HOST_ERROR_KINDS, hostErrorKind, invoke } from "../bridge";
import { errorText } from "../ui/errorText";

export type UpdatePhase = "idle" | "available" | "downloading" | "ready" | "installing";

export interface UpdateInfo {
  version: string;
  currentVersion: string;
  notes: string | null;
}

export interface UpdateState {
  phase: UpdatePhase;
  info: UpdateInfo | null;
  downloaded: number;
  total: number | null;
  verifying: boolean;
  installWhenReady: boolean;
  error: string | null;
}

export interface UpdateHost {
  check(apiUrl: string): Promise<UpdateInfo | null>;
  download(onEvent: (event: DownloadEvent) => void): Promise<void>;
  install(): Promise<void>;
}

export type DownloadEvent =
  { kind: "downloading"; downloaded: number; total: number | null } | { kind: "verifying" };

export const CHECK_EVERY_MS = 3_600_000;
export const FOCUS_CHECK_AFTER_MS = 600_000;
export const PROGRESS_EVERY_MS = 200;

export const UPDATE_TEXTS = {
  downloadFailed: "The update didn't download. Check your connection and try again in a minute.",
  installFailed: "The update didn't install. Try again in a minute.",
} as const;

const INITIAL: UpdateState = {
  phase: "idle",
  info: null,
  downloaded: 0,
  total: null,
  verifying: false,
  installWhenReady: false,
  error: null,
};

export const hostUpdates: UpdateHost = {
  check: (apiUrl) => invoke<UpdateInfo | null>("check_update", { apiUrl }),
  async download(onEvent) {
    const channel = new Channel<DownloadEvent>(onEvent);
    try {
      await invoke("download_update", { onEvent: channel });
    } finally {
      channel.close();
    }
  },
  install: () => invoke("install_update"),
};

/** The answer to a gate question: which button, or null when dismissed. */
export type GateAsk = (question: GateQuestion) => Promise<string | null>;

export interface GateQuestion {
  title: string;
  body: string;
  choices: { id: string; label: string; primary?: boolean }[];
}

export const GATE_QUESTIONS = {
  restarting: {
    title: "Mirel is restarting to update",
    body: "It will be back in a moment. Start the session then.",
    choices: [{ id: "ok", label: "OK", primary: true }],
  },
  downloading: {
    title: "Mirel is downloading an update",
    body: "When the download is done, Mirel restarts to install it. Start the session now and update after it instead?",
    choices: [
      { id: "wait", label: "Wait for the update" },
      { id: "start", label: "Start now, update later", primary: true },
    ],
  },
} satisfies Record<string, GateQuestion>;

/** Install refusals whose own text tells the user what to do instead. */
const EXPLAINED_INSTALL_FAILURES: ReadonlySet<string | null> = new Set([
  HOST_ERROR_KINDS.captureActive,
  HOST_ERROR_KINDS.managedCopy,
]);

/** The line shown for a failed install: the host's own words when they explain it. */
export function installFailureText(error: unknown): string {
  return EXPLAINED_INSTALL_FAILURES.has(hostErrorKind(error))
    ? errorText(error, UPDATE_TEXTS.installFailed)
    : UPDATE_TEXTS.installFailed;
}

const logText = (error: unknown) => errorText(error, String(error));

export class UpdateStore {
  private state: UpdateState = INITIAL;
  private readonly listeners = new Set<() => void>();
  private checking = false;
  private lastSuccess = -Infinity;
  private liveActive = false;
  private lastProgress = -Infinity;

  constructor(
    private readonly host: UpdateHost,
    private readonly apiUrl: () => string,
    private readonly now: () => number = () => Date.now(),
  ) {}

  getState = (): UpdateState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(patch: Partial<UpdateState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  check = async (): Promise<void> => {
    const { phase } = this.state;
    if (this.checking || (phase !== "idle" && phase !== "available")) return;
    this.checking = true;
    try {
      const info = await this.host.check(this.apiUrl());
      this.lastSuccess = this.now();
      const current = this.state;
      if (current.phase !== "idle" && current.phase !== "available") return;
      if (info && info.version !== current.info?.version) {
        this.update({ phase: "available", info, error: null });
      } else if (!info && current.phase === "available") {
        this.update({ phase: "idle", info: null, error: null });
      }
    } catch (error) {
      console.warn("Update check skipped:", logText(error));
    } finally {
      this.checking = false;
    }
  };

  /** On window focus: looks again when the last good check is ten minutes old. */
  checkOnFocus = (): void => {
    if (this.now() - this.lastSuccess >= FOCUS_CHECK_AFTER_MS) void this.check();
  };

  /** Checks now, every hour and on focus; returns the undo. */
  start(target: Window = window): () => void {
    void this.check();
    const timer = setInterval(() => void this.check(), CHECK_EVERY_MS);
    target.addEventListener("focus", this.checkOnFocus);
    return () => {
      clearInterval(timer);
      target.removeEventListener("focus", this.checkOnFocus);
    };
  }

  /** "Update & restart": downloads, then installs unless told to wait. */
  updateAndRestart = async (): Promise<void> => {
    if (this.state.phase !== "available") return;
    this.update({
      phase: "downloading",
      installWhenReady: true,
      verifying: false,
      downloaded: 0,
      total: null,
      error: null,
    });
    this.lastProgress = -Infinity;
    try {
      await this.host.download((event) => this.onProgress(event));
    } catch (error) {
      console.warn("Update download failed:", logText(error));
      this.update({ phase: "available", verifying: false, error: UPDATE_TEXTS.downloadFailed });
      return;
    }
    this.update({ phase: "ready", verifying: false });
    if (this.state.installWhenReady) await this.install();
  };

  private onProgress(event: DownloadEvent): void {
    if (event.kind === "verifying") {
      this.update({ verifying: true });
      return;
    }
    const now = this.now();
    if (now - this.lastProgress < PROGRESS_EVERY_MS) return;
    this.lastProgress = now;
    this.update({ downloaded: event.downloaded, total: event.total });
  }

  /** "Not now" while downloading: keep downloading, install after the session. */
  notNow = (): void => {
    if (this.state.phase === "downloading") this.update({ installWhenReady: false });
  };

  install = async (): Promise<void> => {
    if (this.state.phase !== "ready") return;
    if (this.liveActive) {
      this.update({ installWhenReady: false });
      return;
    }
    this.update({ phase: "installing", error: null });
    try {
      await this.host.install();
    } catch (error) {
      console.warn("Update install failed:", logText(error));
      this.update({ phase: "ready", installWhenReady: false, error: installFailureText(error) });
    }
  };

  /** The live view marks itself open: nothing installs while it is. */
  setLiveActive = (active: boolean): void => {
    this.liveActive = active;
  };

  /** Before a session starts or resumes: answers whether it may. */
  gate = async (ask: GateAsk): Promise<boolean> => {
    const { phase, installWhenReady } = this.state;
    if (phase === "installing") {
      await ask(GATE_QUESTIONS.restarting);
      return false;
    }
    if (phase === "downloading" && installWhenReady) {
      this.update({ installWhenReady: false });
      const choice = await ask(GATE_QUESTIONS.downloading);
      if (choice === "start") return true;
      this.update({ installWhenReady: true });
      if (this.state.phase === "ready") void this.install();
      return false;
    }
    return true;
  };
}

function percent(state: UpdateState): string {
  if (state.total === null || state.total <= 0) return "…";
  return ` · ${Math.min(100, Math.floor((state.downloaded / state.total) * 100))}%`;
}

/** The banner's line under the header, or null in `idle`. */
export function bannerText(state: UpdateState): string | null {
  const version = state.info?.version ?? "";
  switch (state.phase) {
    case "idle":
      return null;
    case "available":
      return `Mirel ${version} is available.`;
    case "downloading":
      if (state.verifying) return `Checking Mirel ${version}…`;
      return (
        `Downloading Mirel ${version}${percent(state)}` +
        (state.installWhenReady
          ? " — Mirel restarts when it's done."
          : " — it installs when you restart.")
      );
    case "ready":
      return `Mirel ${version} is ready. Restarting closes Mirel for a moment.`;
    case "installing":
      return "Installing — Mirel will restart…";
  }
}

/** The header's update button: its text and tooltip, or null when there is nothing to show. */
export function headerButton(state: UpdateState): { label: string; tooltip: string } | null {
  const version = state.info?.version ?? "";
  const error = state.error ? ` ${state.error}` : "";
  switch (state.phase) {
    case "idle":
      return null;
    case "available":
      return {
        label: `Update to ${version}`,
        tooltip: `Mirel ${version} is available (you have ${state.info?.currentVersion ?? ""}). Update and restart.${error}`,
      };
    case "ready":
      return { label: "Restart to update", tooltip: state.error ?? `Install Mirel ${version}` };
    case "downloading":
      return { label: `Updating${percent(state)}`, tooltip: bannerText(state) ?? "" };
    case "installing":
      return { label: "Restarting…", tooltip: bannerText(state) ?? "" };
  }
}
