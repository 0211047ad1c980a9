// Whether an answer is being read aloud on the speakers right now. The live screen hands this to
// the capture controller, which checks it before forwarding each audio frame, so Mirel does not
// transcribe its own voice.
// Paused reading counts as not playing: the user is speaking again.

type Listener = (playing: boolean) => void;

let playing = false;
const listeners = new Set<Listener>();

export function isReadingAloud(): boolean {
  return playing;
}

export function setReadingAloud(next: boolean): void {
  if (next === playing) return;
  playing = next;
  for (const listener of [...listeners]) listener(next);
}

/** Calls the listener on every change; returns the function that stops it. */
export function onReadingAloudChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
