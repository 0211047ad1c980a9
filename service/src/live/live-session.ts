import { randomBytes } from "node:crypto";
import path from "node:path";
import type { WebSocket } from "ws";
import { classifyQuestion } from "../answers/classify.js";
import { genericSpec } from "../answers/generic.js";
import type { GroundingDoc } from "../answers/grounding.js";
import type { AnswerSpec } from "../answers/spec.js";
import { matchStory, storiesIn } from "../answers/stories.js";
import { documentsByIds } from "../documents/store.js";
import { markEnded, sessionOptions, type SessionRow } from "../sessions/store.js";
import type { AnswerRequest, AnswerRun } from "./answer-run.js";
import { cancelCurrent, runAnswer } from "./answerer.js";
import { keepAlive } from "./heartbeat.js";
import { dispatchMessage } from "./messages.js";
import { SessionLog } from "./persist.js";
import {
  SCREENSHOT_QUESTION,
  type AnswerOptions,
  type LiveDeps,
  type LiveHandle,
  type MockRound,
  type Replay,
  type Scripts,
  type SessionCore,
  type StoredQuestion,
} from "./session-core.js";
import { SpeechDetector } from "./speech-detector.js";
import { channelSpeakers, Transcriber } from "./transcriber.js";
import { sessionTerms } from "../speech/vocabulary.js";
import { WavWriter } from "./wav-writer.js";
import type {
  AnswerContent,
  AnswerSettings,
  QuestionRecord,
  ServerEventData,
  ServerEventType,
  SessionState,
  Speaker,
} from "./wire.js";

/** Question types a story from the user's notes can answer. */
const storyTypes = new Set(["behavioral", "leadership"]);

const defaults: AnswerSettings = {
  auto_answer: true,
  length: "auto",
  style: "natural",
  response_timing: "balanced",
  thinking: "off",
};

/**
 * The running side of one session: its live socket, state, answer settings, transcript,
 * questions and the answer being written. It outlives reconnects; when its socket goes away
 * its recordings are closed at once, and it is let go if no socket returns within the grace
 * period (or when the session ends).
 */
export class LiveSession implements SessionCore, LiveHandle {
  socket: WebSocket | undefined;
  started = false;
  paused = false;
  ended = false;
  state: SessionState = "idle";
  settings: AnswerSettings;
  currentAnswer: AnswerRun | undefined;
  simulation: Replay | undefined;
  readonly mock: MockRound | undefined;
  readonly log: SessionLog;
  readonly questions: StoredQuestion[] = [];
  readonly turns = new Map<string, { speaker: Speaker; text: string }>();
  lastCode: { req: AnswerRequest; content: AnswerContent } | undefined;
  pinned = new Set<string>();
  private counter = 0;
  private readonly runTag = randomBytes(2).toString("hex");
  private firstStart: number | undefined;
  private readonly recorders: [WavWriter, WavWriter];
  private readonly detectors: [SpeechDetector, SpeechDetector] = [
    new SpeechDetector(),
    new SpeechDetector(),
  ];
  /** The live transcript from the audio; none when the transcript comes only from replays. */
  readonly transcriber: Transcriber | undefined;
  private graceTimer: NodeJS.Timeout | undefined;
  private gone = false;

  constructor(
    readonly ctx: LiveDeps,
    readonly scripts: Scripts,
    readonly row: SessionRow,
    private readonly onGone: () => void,
  ) {
    const options = sessionOptions(row);
    this.settings = {
      ...defaults,
      auto_answer: options.auto_answer,
      length: options.length as AnswerSettings["length"],
      style: options.style as AnswerSettings["style"],
    };
    const storeTranscripts =
      (
        ctx.db.prepare("SELECT store_transcripts FROM users WHERE id = ?").get(row.user_id) as
          { store_transcripts: number } | undefined
      )?.store_transcripts === 1;
    this.log = new SessionLog(ctx.db, row.id, storeTranscripts);
    const dir = path.join(ctx.dataDir, "audio", row.id);
    this.recorders = [
      new WavWriter(path.join(dir, "mic.wav")),
      new WavWriter(path.join(dir, "system.wav")),
    ];
    if (row.type === "mock") this.mock = scripts.mockRound(this, options.mock ?? {});
    if (ctx.speech.engine === "pocketsphinx")
      this.transcriber = new Transcriber(
        this,
        ctx.speech.worker,
        ctx.speech.args ?? [],
        channelSpeakers(row.type),
        options.language ?? "en",
        sessionTerms([
          row.title,
          options.role,
          options.company,
          options.instructions,
          ...Object.values(options.interview ?? {}),
          ...this.documents().map((d) => d.text),
        ]),
        { remote: ctx.speech.remote, log: (line) => ctx.log(`live ${row.id}: ${line}`) },
      );
  }

  get id() {
    return this.row.id;
  }

  get type() {
    return this.row.type;
  }

  get pace() {
    return this.ctx.pace;
  }

  get connected() {
    return !!this.socket && this.started && !this.ended;
  }

  now() {
    return this.ctx.now();
  }

  /** Ids carry a tag of this run so that they never repeat what an earlier run stored. */
  nextId(prefix: string) {
    this.counter += 1;
    return `${prefix}-${this.runTag}-${this.counter}`;
  }

  /** Milliseconds since the session first started, for transcript times. */
  sessionMs() {
    return this.firstStart === undefined ? 0 : this.now() - this.firstStart;
  }

  /** Replays and scripted steps wait while the user has paused or no socket is attached. */
  get held() {
    return this.paused || !this.socket;
  }

  emit<K extends ServerEventType>(type: K, data: ServerEventData[K]): void {
    const s = this.socket;
    if (!s || s.readyState !== s.OPEN) return;
    s.send(JSON.stringify({ v: 1, type, ts: this.now(), data }));
  }

  /** Runs scripted work in the background; a failure is logged, never left unhandled. */
  background(work: Promise<unknown>): void {
    work.catch((e: unknown) =>
      this.ctx.log(`live ${this.id}: ${e instanceof Error ? e.message : String(e)}`),
    );
  }

  sendError(code: string, message: string) {
    this.emit("error", { code, message });
  }

  setState(state: SessionState) {
    if (this.ended || this.state === state) return;
    if (this.paused && state !== "paused") return;
    this.state = state;
    this.emit("state.changed", { state });
  }

  documents(): GroundingDoc[] {
    const ids = sessionOptions(this.row).document_ids;
    return documentsByIds(this.ctx.db, this.row.user_id, ids)
      .filter((d) => d.status === "ready" && d.text)
      .map((d) => ({ id: d.id, title: d.title, kind: d.kind, text: d.text }));
  }

  // --- socket -----------------------------------------------------------------------------

  attach(socket: WebSocket) {
    clearTimeout(this.graceTimer);
    this.graceTimer = undefined;
    const old = this.socket;
    this.socket = socket;
    if (old && old.readyState === old.OPEN)
      old.close(4009, "This session was opened in another window.");
    keepAlive(socket, this.ctx.liveHeartbeatMs);
    socket.on("message", (raw, isBinary) => {
      if (this.socket !== socket) return;
      try {
        if (isBinary) this.audio(Buffer.isBuffer(raw) ? raw : Buffer.concat(raw as Buffer[]));
        else dispatchMessage(this, raw.toString());
      } catch (e) {
        this.ctx.log(`live ${this.id}: ${e instanceof Error ? e.message : String(e)}`);
        this.sendError("internal", "Mirel had a problem with that message.");
      }
    });
    socket.on("close", () => {
      if (this.socket !== socket) return;
      this.socket = undefined;
      this.detached();
    });
  }

  /** The socket went away: recordings are closed now, the rest waits for a reconnect. */
  private detached() {
    for (const r of this.recorders) r.close();
    this.transcriber?.finish();
    if (this.ended || this.gone) return;
    clearTimeout(this.graceTimer);
    this.graceTimer = setTimeout(() => this.letGo(), this.ctx.liveGraceMs);
    this.graceTimer.unref();
  }

  /** Releases everything the session holds and leaves the registry (no reconnect came). */
  private letGo() {
    if (this.gone || this.socket) return;
    this.gone = true;
    this.simulation?.stop();
    this.simulation = undefined;
    this.currentAnswer?.cancel();
    this.currentAnswer = undefined;
    for (const r of this.recorders) r.close();
    this.transcriber?.close();
    this.onGone();
  }

  start(patchSettings: (s: AnswerSettings) => AnswerSettings) {
    this.settings = patchSettings(this.settings);
    this.started = true;
    this.firstStart ??= this.now();
    this.state = this.paused ? "paused" : this.state === "idle" ? "listening" : this.state;
    // This service is a development one: the page offers its scripted replay (`dev.simulate`).
    this.emit("session.started", { state: this.state, settings: this.settings, development: true });
    if (this.transcriber) this.transcriber.announce();
    else
      this.emit("provider.status", {
        provider: "stt",
        state: "mock",
        detail: "Local mock transcription",
      });
    this.emit("provider.status", { provider: "llm", state: "mock", detail: "Local mock answers" });
    this.emit("audio.mic_status", { state: this.detectors[0].state });
    this.emit("audio.system_status", { state: this.detectors[1].state });
    this.mock?.begin();
  }

  pause() {
    this.paused = true;
    this.transcriber?.finish();
    this.state = "paused";
    this.emit("session.paused", { state: "paused", settings: this.settings });
  }

  resume() {
    this.paused = false;
    this.state = "listening";
    this.emit("session.resumed", { state: "listening", settings: this.settings });
  }

  /**
   * Ends the session: the answer in progress is cancelled, `session.ended` is sent, and the
   * socket closes with 1000 (ended here) or 4009 (ended elsewhere, over HTTP).
   */
  end(elsewhere: boolean) {
    if (this.ended) return;
    cancelCurrent(this, "session_ended");
    this.simulation?.stop();
    this.ended = true;
    markEnded(this.ctx.db, this.id, this.now());
    this.state = "ended";
    this.emit("session.ended", { state: "ended", settings: this.settings });
    const s = this.socket;
    this.socket = undefined;
    if (s && s.readyState === s.OPEN) {
      if (elsewhere) s.close(4009, "This session was ended elsewhere.");
      else s.close(1000, "session ended");
    }
    clearTimeout(this.graceTimer);
    for (const r of this.recorders) r.close();
    this.transcriber?.close();
    this.gone = true;
    this.onGone();
  }

  // --- audio ------------------------------------------------------------------------------

  private audio(frame: Buffer) {
    if (!this.started || this.ended) return;
    const tag = frame[0];
    if (tag !== 0 && tag !== 1) return;
    if (frame.byteLength > 1 + 32000) return; // a second of audio is already far beyond a block
    const pcm = frame.subarray(1);
    this.recorders[tag].append(pcm);
    if (!this.paused) this.transcriber?.audio(tag as 0 | 1, pcm);
    const changed = this.detectors[tag].feed(pcm);
    if (!changed) return;
    this.emit(tag === 0 ? "audio.mic_status" : "audio.system_status", { state: changed });
    const speaking = this.detectors.some((d) => d.state === "speaking");
    if (speaking && this.state === "listening") this.setState("speech_detected");
    if (!speaking && this.state === "speech_detected") this.setState("listening");
  }

  // --- transcript and questions -------------------------------------------------------------

  finalTurn(t: {
    turn_id: string;
    speaker: Speaker;
    text: string;
    start_ms: number;
    end_ms: number;
    echo?: boolean;
  }) {
    this.emit("transcript.final", t);
    if (t.echo) return;
    this.turns.set(t.turn_id, { speaker: t.speaker, text: t.text });
    this.log.turn(t);
  }

  detectQuestion(q: Omit<QuestionRecord, "question_id">, spec?: AnswerSpec): StoredQuestion {
    const record: QuestionRecord = { question_id: this.nextId("q"), ...q };
    const stored = { record, spec: spec ?? genericSpec(q.type, q.text) };
    this.questions.push(stored);
    this.log.question(record, this.now());
    this.emit("question.detected", record);
    this.setState(record.is_follow_up ? "follow_up_detected" : "question_detected");
    if (storyTypes.has(record.type) && !record.is_follow_up) {
      const story = matchStory(record.text, storiesIn(this.documents()));
      if (story) this.emit("story.matched", { question_id: record.question_id, ...story });
    }
    return stored;
  }

  updateQuestion(stored: StoredQuestion, text: string) {
    stored.record = { ...stored.record, text };
    this.log.question(stored.record, this.now());
    this.emit("question.updated", { question_id: stored.record.question_id, text });
  }

  /** A question typed or asked for by the user: an existing one with that text, or a new one. */
  questionFor(text: string): StoredQuestion {
    const known = [...this.questions].reverse().find((q) => q.record.text === text);
    if (known) return known;
    const type = classifyQuestion(text);
    return this.detectQuestion({
      turn_id: null,
      text,
      type,
      confidence: 1,
      is_follow_up: false,
      source: "manual",
    });
  }

  answerQuestion(q: StoredQuestion, source: AnswerRequest["source"], opts: AnswerOptions = {}) {
    return runAnswer(this, {
      question: q.record,
      text: q.record.text,
      type: q.record.type,
      spec: q.spec,
      source,
      size: opts.size,
      simpler: opts.simpler,
      speed: opts.speed ?? this.simulation?.speed ?? 1,
    });
  }

  rememberAnswer(req: AnswerRequest, content: AnswerContent) {
    if (content.code) this.lastCode = { req, content };
  }

  lastScreenshotQuestion(): StoredQuestion | undefined {
    return [...this.questions].reverse().find((q) => q.record.text === SCREENSHOT_QUESTION);
  }

  correctSpeaker(turnId: string, speaker: Speaker): boolean {
    const t = this.turns.get(turnId);
    if (!t) return false;
    t.speaker = speaker;
    this.log.speaker(turnId, speaker);
    return true;
  }

  /** Closes without ending (server shutdown). */
  shutdown() {
    clearTimeout(this.graceTimer);
    this.gone = true;
    this.simulation?.stop();
    this.currentAnswer?.cancel();
    this.socket?.close(1001, "server stopping");
    for (const r of this.recorders) r.close();
    this.transcriber?.close();
  }
}
