// Window privacy: the stored choice pushed to the host, applications serialised so that only the
// newest one writes its result, and the status the host reports.
import { setWindowPrivacy, windowPrivacyStatus, type PrivacyStatus } from "../bridge/desktopShell";
import { errorText } from "../ui/errorText";
import { desktopPrefs, type DesktopPrefs, type PrivacyPrefs } from "./preferences";

export interface PrivacyState {
  prefs: PrivacyPrefs;
  status: PrivacyStatus | null;
  busy: boolean;
  error: string | null;
}

export interface PrivacyHost {
  set(shield: boolean, hideFromTaskbar: boolean): Promise<PrivacyStatus>;
  status(): Promise<PrivacyStatus>;
}

const realHost: PrivacyHost = { set: setWindowPrivacy, status: windowPrivacyStatus };

export class PrivacyStore {
  private state: PrivacyState;
  private readonly listeners = new Set<() => void>();
  private queue: Promise<void> = Promise.resolve();
  private latest = 0;
  private readInFlight = false;

  constructor(
    private readonly host: PrivacyHost = realHost,
    private readonly prefs: DesktopPrefs = desktopPrefs,
  ) {
    this.state = { prefs: prefs.privacy(), status: null, busy: false, error: null };
  }

  getState = (): PrivacyState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(patch: Partial<PrivacyState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  /** Applies the stored choice; resolves when this application has run. */
  apply = (): Promise<void> => {
    const number = ++this.latest;
    this.queue = this.queue.then(async () => {
      const prefs = this.prefs.privacy();
      this.update({ prefs, busy: true, status: null, error: null });
      try {
        const status = await this.host.set(prefs.shield, prefs.hideFromTaskbar);
        if (number === this.latest) this.update({ status, busy: false });
      } catch (error) {
        if (number === this.latest)
          this.update({
            error: errorText(error, "Window privacy could not be updated"),
            busy: false,
          });
      }
    });
    return this.queue;
  };

  /** Stores a changed choice (marked as made) and applies it. */
  choose = (patch: Partial<Pick<PrivacyPrefs, "shield" | "hideFromTaskbar">>): Promise<void> => {
    const prefs = { ...this.prefs.privacy(), ...patch, chosen: true };
    this.prefs.setPrivacy(prefs);
    this.update({ prefs });
    return this.apply();
  };

  /** Re-reads the status unless something is being applied or read. */
  refresh = async (): Promise<void> => {
    if (this.state.busy || this.readInFlight) return;
    this.readInFlight = true;
    const started = this.latest;
    try {
      const status = await this.host.status();
      if (started === this.latest && !this.state.busy) this.update({ status });
    } catch {
      // The next read tries again; the last known status stays.
    } finally {
      this.readInFlight = false;
    }
  };
}

export type StatusTone = "info" | "success" | "warning";

export interface StatusLine {
  text: string;
  tone: StatusTone;
}

export const PRIVACY_TEXTS = {
  applying: "Applying window privacy…",
  failed: "Privacy settings could not be applied. Capture protection is not confirmed.",
  unchecked: "Capture protection has not been checked.",
  unverifiable:
    "Capture exclusion cannot be verified on this platform. The sharing tool may still show Mirel.",
  unconfirmed: "Windows has not confirmed the requested capture protection for every Mirel window.",
  temporary:
    "Windows reports temporary capture exclusion while Mirel captures. Your saved shield choice resumes afterward.",
  on: "Windows reports capture exclusion enabled. This does not verify your meeting’s shared view.",
  off: "Privacy shield is off. Mirel’s main window can appear in screen shares.",
  differs: "Capture protection differs from your saved choice. Retry applying it.",
} as const;

/** The status line for a privacy state; the first rule that matches wins. */
export function privacyStatusLine(state: PrivacyState): StatusLine {
  const { busy, error, status, prefs } = state;
  if (busy) return { text: PRIVACY_TEXTS.applying, tone: "info" };
  if (error !== null) return { text: PRIVACY_TEXTS.failed, tone: "warning" };
  if (!status) return { text: PRIVACY_TEXTS.unchecked, tone: "warning" };
  if (status.platform !== "windows") return { text: PRIVACY_TEXTS.unverifiable, tone: "warning" };
  const main = status.windows.find((w) => w.label === "main");
  const unconfirmed =
    !main ||
    status.windows.some(
      (w) =>
        w.error ||
        w.mode === null ||
        w.mode === "unsupported" ||
        w.mode !== (w.requested ? "excluded" : "off"),
    );
  if (unconfirmed) return { text: PRIVACY_TEXTS.unconfirmed, tone: "warning" };
  if (main.requested && !prefs.shield && status.temporaryCapture) {
    return { text: PRIVACY_TEXTS.temporary, tone: "info" };
  }
  if (main.requested === prefs.shield) {
    return prefs.shield
      ? { text: PRIVACY_TEXTS.on, tone: "success" }
      : { text: PRIVACY_TEXTS.off, tone: "info" };
  }
  return { text: PRIVACY_TEXTS.differs, tone: "warning" };
}

export const privacyStore = new PrivacyStore();
