// @vitest-environment node
// The live session against the real local service over a real WebSocket: a simulated technical
// interview ends with the turns, questions and answers the service itself stored, and a server
// that drops mid-answer leaves the answer marked as lost and is reconnected with a fresh ticket,
// after which a chat message typed while it was down is sent and answered.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import WebSocket from "ws";
import { LocalSettingsStore } from "../bridge/settingsStore";
import { LiveSessionController } from "./liveSessionController";
import type { LiveSocket, SocketFactory } from "./liveSocketClient";
import { inOrder, type LiveState } from "./liveState";
import { simulationOffered } from "./selectors";
import {
  localServiceUnavailable,
  startLocalService,
  type LocalService,
} from "./testing/localService";

const unavailable = localServiceUnavailable();

interface StoredSession {
  transcript: { turn_id: string; speaker: string; text: string }[];
  questions: { question_id: string; text: string }[];
  answers: { answer_id: string; question_id: string; answer: unknown }[];
}

/**
 * A real socket that, once armed, passes on the first answer chunk and then nothing more: from
 * the page's side the server is gone mid-answer, whatever it would have sent next.
 */
function socketCutAfterFirstChunk(url: string, armed: boolean, cut: () => void): LiveSocket {
  const ws = new WebSocket(url);
  let silent = false;
  const socket: LiveSocket = {
    get readyState() {
      return ws.readyState;
    },
    get binaryType() {
      return ws.binaryType;
    },
    set binaryType(type) {
      ws.binaryType = type as "arraybuffer";
    },
    send: (data) => ws.send(data),
    close: (code, reason) => ws.close(code, reason),
    onopen: null,
    onmessage: null,
    onerror: null,
    onclose: null,
  };
  ws.onopen = (event) => socket.onopen?.(event);
  ws.onerror = (event) => socket.onerror?.(event);
  ws.onclose = (event) => socket.onclose?.({ code: event.code, reason: event.reason });
  ws.onmessage = (event) => {
    if (silent) return;
    socket.onmessage?.({ data: event.data });
    if (armed && typeof event.data === "string" && event.data.includes('"type":"answer.chunk"')) {
      silent = true;
      cut();
    }
  };
  return socket;
}

/** Waits (without asserting on time) until `check` holds, failing after `limitMs`. */
async function until(what: string, check: () => boolean, limitMs = 30_000): Promise<void> {
  const deadline = Date.now() + limitMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

const title = unavailable
  ? `live session with the local service (skipped: ${unavailable})`
  : "live session with the local service";

describe.skipIf(unavailable !== null)(title, () => {
  let service: LocalService;
  let token: string;

  beforeAll(async () => {
    service = await startLocalService();
    token = await service.signIn("live@mirel.test", "live-test-password-1");
  }, 30_000);
  afterAll(async () => {
    await service?.dispose();
  });

  async function openLiveSession(
    createSocket: SocketFactory = (url) => new WebSocket(url) as never,
  ) {
    const session = await service.request<{ id: string }>(token, "POST", "/v1/sessions", {
      type: "interview",
      auto_answer: true,
    });
    const tickets: string[] = [];
    const controller = new LiveSessionController({
      apiBaseUrl: service.baseUrl,
      sessionId: session.id,
      getTicket: async () => {
        const { ticket } = await service.request<{ ticket: string }>(
          token,
          "POST",
          `/v1/sessions/${session.id}/live-ticket`,
        );
        tickets.push(ticket);
        return ticket;
      },
      requestedSettings: { auto_answer: true, length: "auto" },
      createSocket,
      store: new LocalSettingsStore(() => undefined),
      client: { backoffMs: 100, maxBackoffMs: 400 },
    });
    let lastEventAt = Date.now();
    controller.client.on(() => (lastEventAt = Date.now()));
    const stop = controller.start();
    const state = () => controller.getState();
    await until(
      "the session to start",
      () =>
        state().connection === "open" &&
        state().startedAt !== null &&
        state().providers.stt !== undefined,
    );
    return {
      sessionId: session.id,
      controller,
      tickets,
      stop,
      state,
      quietFor: (ms: number) => Date.now() - lastEventAt > ms,
    };
  }

  it("a simulated technical interview ends with the service's turns, questions and completed answers", async () => {
    const live = await openLiveSession();
    expect(simulationOffered(live.state())).toBe(true);
    live.controller.actions.simulate("technical_interview", 10);
    await until(
      "the interview to play out",
      () =>
        live.state().answerOrder.length > 0 &&
        live.state().state === "listening" &&
        inOrder(live.state().answerOrder, live.state().answers).every(
          (a) => a.status === "complete",
        ) &&
        live.quietFor(1500),
    );
    const s: LiveState = live.state();
    const stored = await service.request<StoredSession>(
      token,
      "GET",
      `/v1/sessions/${live.sessionId}`,
    );
    live.stop();

    const turns = inOrder(s.turnOrder, s.turns);
    expect(turns.every((t) => t.final)).toBe(true);
    expect(turns.map(({ turn_id, speaker, text }) => ({ turn_id, speaker, text }))).toEqual(
      stored.transcript.map(({ turn_id, speaker, text }) => ({ turn_id, speaker, text })),
    );
    expect(inOrder(s.questionOrder, s.questions).map((q) => [q.question_id, q.text])).toEqual(
      stored.questions.map((q) => [q.question_id, q.text]),
    );
    expect(s.questionOrder.length).toBeGreaterThanOrEqual(3);

    const answers = inOrder(s.answerOrder, s.answers);
    expect(answers.map((a) => a.status)).toEqual(answers.map(() => "complete"));
    expect(answers.map((a) => [a.answer_id, a.question_id, a.answer])).toEqual(
      stored.answers.map((a) => [a.answer_id, a.question_id, a.answer]),
    );
    expect(s.currentAnswerId).toBe(answers.at(-1)?.answer_id);
    expect(s.state).toBe("listening");
  }, 60_000);

  it("a server dropped mid-answer fails that answer, reconnects with a fresh ticket and sends the queued chat", async () => {
    let sockets = 0;
    let cut = false;
    const live = await openLiveSession((url) =>
      socketCutAfterFirstChunk(url, ++sockets === 1, () => (cut = true)),
    );
    live.controller.actions.simulate("technical_interview", 10);
    await until("the first answer chunk", () => cut);
    const streamingId = live.state().currentAnswerId as string;
    expect(live.state().answers.get(streamingId)).toMatchObject({
      status: "streaming",
      has_content: true,
    });
    await service.kill();

    await until("the loss to be noticed", () => live.state().connection === "reconnecting");
    expect(live.state().answers.get(streamingId)).toMatchObject({
      status: "failed",
      error: {
        code: "connection_lost",
        message: "The connection dropped before this answer finished.",
        retryable: true,
      },
    });

    live.controller.actions.chat("What is a mutex?");
    expect(live.state().pendingChat).toMatchObject([{ text: "What is a mutex?", sentOpen: false }]);

    await service.restart();
    await until("the reconnect", () => live.state().connection === "open");
    await until("the queued chat message to be answered", () => {
      const reply = live.state().answers.get(live.state().currentAnswerId ?? "");
      return reply?.source === "chat" && reply.status === "complete";
    });
    const reply = live.state().answers.get(live.state().currentAnswerId as string);
    expect(reply?.prompt).toBe("What is a mutex?");
    expect(live.state().pendingChat).toEqual([]);
    live.stop();
    expect(live.tickets.length).toBeGreaterThanOrEqual(2);
    expect(new Set(live.tickets).size).toBe(live.tickets.length);
    expect(live.state().answers.get(streamingId)?.status).toBe("failed");
  }, 60_000);
});
