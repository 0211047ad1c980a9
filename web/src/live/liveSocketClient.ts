// One live session socket: fetches a fresh ticket before every attempt, queues JSON messages
// while the socket is down, drops audio while it is down, and retries lost connections with
// jittered exponential back-off until a final close, a refused ticket, or the retries run out.

import { checkEventPayload } from "./eventPayloads";
import {
  buildEnvelope,
  encodeAudioBytes,
  encodeAudioSamples,
  isFinalCloseCode,
  parseServerEvent,
  SESSION_ENDED_CLOSE_CODE,
  SESSION_ENDED_INFO_CODE,
  type AudioChannel,
  type ClientMessageData,
  type ClientMessageType,
  type ServerEvent,
} from "../../../protocol/live";
import { liveSocketUrl } from "./socketAddress";

export type ConnectionStatus = "connecting" | "open" | "reconnecting" | "closed";

export interface ConnectionInfo {
  code: string;
  sessionId?: string;
}

export type StatusListener = (
  status: ConnectionStatus,
  detail?: string,
  info?: ConnectionInfo,
) => void;
export type EventListener = (event: ServerEvent) => void;

/** The part of a WebSocket the client uses; the browser's and the `ws` package's both fit. */
export interface LiveSocket {
  readonly readyState: number;
  binaryType: string;
  send(data: string | Uint8Array): void;
  close(code?: number, reason?: string): void;
  onopen: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  onclose: ((event: { code: number; reason: string }) => void) | null;
}

export type SocketFactory = (url: string) => LiveSocket;

export interface LiveSocketClientOptions {
  apiBaseUrl: string;
  sessionId: string;
  /** Returns a fresh ticket; called before every attempt. */
  getTicket: () => Promise<string>;
  createSocket?: SocketFactory;
  backoffMs?: number;
  maxBackoffMs?: number;
  maxAttempts?: number;
  path?: string;
  /** Called on every successful open; `reopened` is true when the client had been open before. */
  onOpen?: (client: LiveSocketClient, reopened: boolean) => void;
  /** Uniform random number in [0, 1) for the back-off jitter. */
  random?: () => number;
}

const OPEN = 1;
const MAX_QUEUE = 64;
const REFUSED_TICKET_STATUSES = [401, 403, 404, 409];
const NOT_AUTHORIZED = "Not authorized for this session";
const SOCKET_CREATE_FAILED = "could not open the live connection";

function defaultSocketFactory(url: string): LiveSocket {
  return new WebSocket(url) as unknown as LiveSocket;
}

function noop(): void {}

/** Reads the fields of a failed ticket request (an `ApiError` or any other thrown value). */
function describeTicketFailure(error: unknown): {
  status: number | null;
  message: string;
  code: string | null;
  sessionId: string | null;
} {
  const record =
    typeof error === "object" && error !== null ? (error as Record<string, unknown>) : {};
  const details =
    typeof record.details === "object" && record.details !== null
      ? (record.details as Record<string, unknown>)
      : {};
  return {
    status: typeof record.status === "number" ? record.status : null,
    message: typeof record.message === "string" ? record.message : "",
    code: typeof record.code === "string" ? record.code : null,
    sessionId: typeof details.session_id === "string" ? details.session_id : null,
  };
}

export class LiveSocketClient {
  private readonly options: Required<Omit<LiveSocketClientOptions, "onOpen">> &
    Pick<LiveSocketClientOptions, "onOpen">;
  private socket: LiveSocket | null = null;
  private status: ConnectionStatus = "closed";
  private attempts = 0;
  private everOpened = false;
  private closedByUser = false;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;
  private generation = 0;
  private opening = false;
  private queue: string[] = [];
  private readonly eventListeners = new Set<EventListener>();
  private readonly statusListeners = new Set<StatusListener>();

  constructor(options: LiveSocketClientOptions) {
    this.options = {
      createSocket: defaultSocketFactory,
      backoffMs: 500,
      maxBackoffMs: 8000,
      maxAttempts: 12,
      path: "live",
      random: Math.random,
      // An option passed as undefined keeps its default.
      ...(Object.fromEntries(
        Object.entries(options).filter(([, value]) => value !== undefined),
      ) as LiveSocketClientOptions),
    };
  }

  connectionStatus(): ConnectionStatus {
    return this.status;
  }

  connect(): void {
    this.closedByUser = false;
    this.attempts = 0;
    if (this.socket || this.retryTimer !== null || this.opening) return;
    this.attempt();
  }

  close(): void {
    this.closedByUser = true;
    this.generation++;
    this.opening = false;
    this.cancelRetry();
    const socket = this.socket;
    this.socket = null;
    if (socket) {
      detach(socket);
      socket.close(1000, "client closed");
    }
    this.report("closed");
  }

  on(listener: EventListener): () => void {
    this.eventListeners.add(listener);
    return () => this.eventListeners.delete(listener);
  }

  onStatus(listener: StatusListener): () => void {
    this.statusListeners.add(listener);
    return () => this.statusListeners.delete(listener);
  }

  send<K extends ClientMessageType>(type: K, data: ClientMessageData[K]): void {
    const text = JSON.stringify(buildEnvelope(type, data));
    const socket = this.socket;
    if (socket && socket.readyState === OPEN) {
      socket.send(text);
      return;
    }
    if (this.queue.length >= MAX_QUEUE) this.queue.shift();
    this.queue.push(text);
  }

  /** Sends one PCM block as an audio frame; false (and nothing sent) while the socket is not open. */
  sendAudioBytes(channel: AudioChannel, pcm: Uint8Array): boolean {
    const socket = this.openSocket();
    if (!socket) return false;
    socket.send(encodeAudioBytes(channel, pcm));
    return true;
  }

  /** Sends samples as one audio frame; false (and nothing sent) while the socket is not open. */
  sendAudio(channel: AudioChannel, samples: ArrayLike<number | undefined>): boolean {
    const socket = this.openSocket();
    if (!socket) return false;
    socket.send(encodeAudioSamples(channel, samples));
    return true;
  }

  private openSocket(): LiveSocket | null {
    const socket = this.socket;
    return socket && socket.readyState === OPEN ? socket : null;
  }

  private report(status: ConnectionStatus, detail?: string, info?: ConnectionInfo): void {
    this.status = status;
    for (const listener of [...this.statusListeners]) listener(status, detail, info);
  }

  private isStale(generation: number): boolean {
    return generation !== this.generation || this.closedByUser;
  }

  private attempt(): void {
    const generation = this.generation;
    this.opening = true;
    this.report(this.everOpened || this.attempts > 0 ? "reconnecting" : "connecting");
    let ticket: Promise<string>;
    try {
      ticket = this.options.getTicket();
    } catch (error) {
      ticket = Promise.reject(error);
    }
    ticket.then(
      (value) => this.openWithTicket(generation, value),
      (error: unknown) => this.ticketFailed(generation, error),
    );
  }

  private ticketFailed(generation: number, error: unknown): void {
    if (this.isStale(generation)) return;
    this.opening = false;
    const failure = describeTicketFailure(error);
    if (failure.status !== null && REFUSED_TICKET_STATUSES.includes(failure.status)) {
      const code =
        failure.code && failure.code !== "http_error"
          ? failure.code
          : failure.status === 409
            ? SESSION_ENDED_INFO_CODE
            : `http_${failure.status}`;
      const info: ConnectionInfo = failure.sessionId
        ? { code, sessionId: failure.sessionId }
        : { code };
      this.report("closed", failure.message || NOT_AUTHORIZED, info);
      return;
    }
    this.scheduleRetry(failure.message || "ticket request failed");
  }

  private openWithTicket(generation: number, ticket: string): void {
    if (this.isStale(generation)) return;
    this.opening = false;
    const { apiBaseUrl, sessionId, path, createSocket } = this.options;
    let socket: LiveSocket;
    try {
      socket = createSocket(liveSocketUrl(apiBaseUrl, sessionId, path, ticket));
    } catch {
      // A socket that cannot even be created counts as a failed attempt, not a stuck client.
      // Its error is not passed on: it may quote the address, and the address holds the ticket.
      this.scheduleRetry(SOCKET_CREATE_FAILED);
      return;
    }
    socket.binaryType = "arraybuffer";
    this.socket = socket;
    socket.onopen = () => this.handleOpen(socket);
    socket.onmessage = (event) => this.handleMessage(socket, event.data);
    socket.onerror = noop;
    socket.onclose = (event) => this.handleClose(socket, event.code, event.reason);
  }

  private handleOpen(socket: LiveSocket): void {
    if (socket !== this.socket) return;
    const reopened = this.everOpened;
    this.everOpened = true;
    this.attempts = 0;
    this.report("open");
    this.options.onOpen?.(this, reopened);
    while (this.queue.length > 0 && this.socket === socket && socket.readyState === OPEN) {
      socket.send(this.queue.shift() as string);
    }
  }

  private handleMessage(socket: LiveSocket, data: unknown): void {
    if (socket !== this.socket || typeof data !== "string") return;
    const parsed = parseServerEvent(data);
    const event = parsed && checkEventPayload(parsed);
    if (!event) return;
    for (const listener of [...this.eventListeners]) listener(event);
  }

  private handleClose(socket: LiveSocket, code: number, reason: string): void {
    if (socket !== this.socket) return;
    this.socket = null;
    if (this.closedByUser) return;
    if (isFinalCloseCode(code)) {
      const info =
        code === SESSION_ENDED_CLOSE_CODE ? { code: SESSION_ENDED_INFO_CODE } : undefined;
      this.report("closed", reason || undefined, info);
      return;
    }
    this.scheduleRetry(reason || `connection lost (${code})`);
  }

  private scheduleRetry(reason: string): void {
    this.attempts++;
    const { backoffMs, maxBackoffMs, maxAttempts, random } = this.options;
    if (this.attempts > maxAttempts) {
      this.report("closed", `Gave up reconnecting: ${reason}`);
      return;
    }
    const base = Math.min(maxBackoffMs, backoffMs * 2 ** (this.attempts - 1));
    const delay = Math.round(base * (0.75 + random() * 0.5));
    this.report("reconnecting", reason);
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      this.attempt();
    }, delay);
  }

  private cancelRetry(): void {
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = null;
  }
}

/** Stops a replaced socket's callbacks from reaching the client (errors still need a handler). */
function detach(socket: LiveSocket): void {
  socket.onopen = noop;
  socket.onmessage = noop;
  socket.onerror = noop;
  socket.onclose = noop;
}
