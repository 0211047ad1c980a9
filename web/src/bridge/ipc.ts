// The host's transport, injected at document start as `window.__MIREL_IPC__`. This module is the
// only page code that knows its shape; everything else goes through `invoke`, channels and events.

export interface MirelIpc {
  /** Label of the window this page lives in (`main` or `region`). */
  readonly label: string;
  /** The operating system the host runs on (`windows`, `linux`, …). */
  readonly platform?: string;
  /** Posts `{"cmd", "args"}` and resolves with the host's `{"ok"}` / `{"err"}` reply text. */
  post(message: string): Promise<string>;
  /** Called by the host for each channel message, in order. */
  channel(id: number, message: unknown): void;
  /** Called by the host for each event delivered to this window. */
  event(name: string, payload: unknown): void;
  /** Hooks the bridge installs so host deliveries reach page callbacks. */
  onChannel?: (id: number, message: unknown) => void;
  onEvent?: (name: string, payload: unknown) => void;
}

declare global {
  interface Window {
    __MIREL_IPC__?: MirelIpc;
  }
}

export function hostIpc(): MirelIpc | undefined {
  return typeof window === "undefined" ? undefined : window.__MIREL_IPC__;
}
