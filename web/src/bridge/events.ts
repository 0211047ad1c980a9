// Named events: from the host (`mirel:tray`, …) and between the two pages (`region-captured`, …).
import { addListener, dispatchEvent, type MirelEvent, type UnlistenFn } from "./eventBus";
import { invoke } from "./invoke";
import { hostIpc } from "./ipc";

export type { MirelEvent, UnlistenFn };

export async function listen<T>(
  name: string,
  handler: (event: MirelEvent<T>) => void,
): Promise<UnlistenFn> {
  return addListener(name, handler);
}

/** Sends an event to every window. */
export async function emit(name: string, payload?: unknown): Promise<void> {
  if (!hostIpc()) {
    dispatchEvent(name, payload ?? null);
    return;
  }
  await invoke("event|emit", { event: name, payload: payload ?? null });
}

/** Sends an event to the window with the given label. */
export async function emitTo(target: string, name: string, payload?: unknown): Promise<void> {
  await invoke("event|emit_to", { target, event: name, payload: payload ?? null });
}
