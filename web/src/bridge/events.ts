// Named events: from the host (`mirel:tray`, …) and between the two pages (`region-captured`, …).
import { hostIpc } from "./ipc";
import { invoke } from "./invoke";

export interface MirelEvent<T> {
  event: string;
  payload: T;
}
export type UnlistenFn = () => void;

const listeners = new Map<string, Set<(event: MirelEvent<unknown>) => void>>();

export function dispatchEvent(name: string, payload: unknown): void {
  for (const handler of [...(listeners.get(name) ?? [])]) {
    try {
      handler({ event: name, payload });
    } catch (error) {
      console.error("mirel: event handler failed", error);
    }
  }
}

export async function listen<T>(
  name: string,
  handler: (event: MirelEvent<T>) => void,
): Promise<UnlistenFn> {
  let set = listeners.get(name);
  if (!set) listeners.set(name, (set = new Set()));
  const entry = handler as (event: MirelEvent<unknown>) => void;
  set.add(entry);
  return () => {
    set.delete(entry);
  };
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
