// A socket whose server side a test drives by hand: open, messages, closes.

import type { LiveSocket, SocketFactory } from "../liveSocketClient";

export class ScriptedSocket implements LiveSocket {
  readyState = 0;
  binaryType = "blob";
  readonly sent: (string | Uint8Array)[] = [];
  closedWith: { code?: number; reason?: string } | null = null;
  onopen: LiveSocket["onopen"] = null;
  onmessage: LiveSocket["onmessage"] = null;
  onerror: LiveSocket["onerror"] = null;
  onclose: LiveSocket["onclose"] = null;

  constructor(readonly url: string) {}

  send(data: string | Uint8Array): void {
    if (this.readyState !== 1) throw new Error("send on a socket that is not open");
    this.sent.push(data);
  }

  close(code?: number, reason?: string): void {
    this.closedWith = { code, reason };
    this.readyState = 3;
  }

  serverOpen(): void {
    this.readyState = 1;
    this.onopen?.({});
  }

  serverMessage(data: unknown): void {
    this.onmessage?.({ data });
  }

  serverClose(code: number, reason = ""): void {
    this.readyState = 3;
    this.onclose?.({ code, reason });
  }

  /** The JSON messages sent so far, as `type` and `data`. */
  sentMessages(): { type: string; data: Record<string, unknown> }[] {
    return this.sent
      .filter((item): item is string => typeof item === "string")
      .map((text) => {
        const { type, data } = JSON.parse(text) as { type: string; data: Record<string, unknown> };
        return { type, data };
      });
  }
}

export function scriptedSockets(): { sockets: ScriptedSocket[]; factory: SocketFactory } {
  const sockets: ScriptedSocket[] = [];
  const factory: SocketFactory = (url) => {
    const socket = new ScriptedSocket(url);
    sockets.push(socket);
    return socket;
  };
  return { sockets, factory };
}
