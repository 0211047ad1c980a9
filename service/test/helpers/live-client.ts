import WebSocket from "ws";

export interface Event {
  v: number;
  type: string;
  ts: number;
  data: Record<string, unknown>;
}

/** A plain WebSocket client for the live socket that records every event it receives. */
export class LiveClient {
  readonly events: Event[] = [];
  readonly closed: Promise<{ code: number; reason: string }>;
  private waiters: (() => void)[] = [];

  private constructor(readonly ws: WebSocket) {
    ws.on("message", (raw, isBinary) => {
      if (isBinary) return;
      this.events.push(JSON.parse(raw.toString()) as Event);
      for (const w of this.waiters.splice(0)) w();
    });
    this.closed = new Promise((resolve) =>
      ws.on("close", (code, reason) => {
        for (const w of this.waiters.splice(0)) w();
        resolve({ code, reason: reason.toString() });
      }),
    );
  }

  static async connect(
    baseUrl: string,
    sessionId: string,
    ticket: string,
    origin?: string,
    opts: { answerPings?: boolean } = {},
  ): Promise<LiveClient> {
    const url = `${baseUrl.replace(/^http/, "ws")}/v1/sessions/${encodeURIComponent(sessionId)}/live?ticket=${encodeURIComponent(ticket)}`;
    const ws = new WebSocket(url, {
      ...(origin ? { origin } : {}),
      autoPong: opts.answerPings ?? true,
    });
    const client = new LiveClient(ws);
    await new Promise<void>((resolve, reject) => {
      ws.once("open", () => resolve());
      ws.once("error", reject);
    });
    return client;
  }

  send(type: string, data: Record<string, unknown> = {}) {
    this.ws.send(JSON.stringify({ v: 1, type, ts: Date.now(), data }));
  }

  sendAudio(channel: number, pcm: Uint8Array) {
    const frame = new Uint8Array(1 + pcm.byteLength);
    frame[0] = channel;
    frame.set(pcm, 1);
    this.ws.send(frame);
  }

  /** Resolves with the first event (from index `from`) that matches; fails if the socket closes. */
  async waitFor(type: string, pred: (e: Event) => boolean = () => true, from = 0): Promise<Event> {
    for (;;) {
      const found = this.events.slice(from).find((e) => e.type === type && pred(e));
      if (found) return found;
      if (this.ws.readyState === WebSocket.CLOSED)
        throw new Error(
          `socket closed before ${type}; got ${this.events.map((e) => e.type).join(",")}`,
        );
      await new Promise<void>((r) => this.waiters.push(r));
    }
  }

  types(): string[] {
    return this.events.map((e) => e.type);
  }

  close() {
    this.ws.close(1000, "client closed");
  }
}
