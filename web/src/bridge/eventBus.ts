// The page's listeners for named events, whoever delivers them (the host, the browser stand-in,
// the other page). It imports nothing, so every bridge module can feed it.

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

export function addListener<T>(name: string, handler: (event: MirelEvent<T>) => void): UnlistenFn {
  let set = listeners.get(name);
  if (!set) listeners.set(name, (set = new Set()));
  const entry = handler as (event: MirelEvent<unknown>) => void;
  set.add(entry);
  return () => {
    set.delete(entry);
  };
}
