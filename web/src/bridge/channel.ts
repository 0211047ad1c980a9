// A per-call ordered message stream from the host (capture frames, download progress).

let nextChannelId = 1;
const open = new Map<number, Channel<unknown>>();

export class Channel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;

  constructor(onmessage: (message: T) => void = () => {}) {
    this.id = nextChannelId++;
    this.onmessage = onmessage;
    open.set(this.id, this as Channel<unknown>);
  }

  /** Stops delivery; later host messages for this channel are dropped. */
  close(): void {
    open.delete(this.id);
  }

  toJSON(): string {
    return `__CHANNEL__:${this.id}`;
  }
}

export function deliverToChannel(id: number, message: unknown): void {
  const channel = open.get(id);
  if (!channel) return;
  try {
    channel.onmessage(message);
  } catch (error) {
    console.error("mirel: channel handler failed", error);
  }
}

export function channelById(id: number): Channel<unknown> | undefined {
  return open.get(id);
}
