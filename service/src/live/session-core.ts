import type { WebSocket } from "ws";
import type { AnswerSpec } from "../answers/spec.js";
import type { GroundingDoc } from "../answers/grounding.js";
import type { Db } from "../db/open.js";
import type { SessionRow } from "../sessions/store.js";
import type { SpeechConfig } from "../speech/config.js";
import type { AnswerRequest, AnswerRun } from "./answer-run.js";
import type { SessionLog } from "./persist.js";
import type {
  AnswerContent,
  AnswerSettings,
  QuestionRecord,
  ServerEventData,
  ServerEventType,
  SessionState,
  Speaker,
} from "./wire.js";

// The narrow views of a live session. The session implements them; its helpers (answers,
// messages), the registry, the routes and the scripts that drive it (replays, mock rounds) see
// it only through them. The scripts live above this folder and reach the session through
// `Scripts`, which the service hands in, so imports run one way.

export const SCREENSHOT_QUESTION = "📷 Screenshot";

export interface StoredQuestion {
  record: QuestionRecord;
  spec: AnswerSpec;
}

/** A scripted conversation being replayed on the session. */
export interface Replay {
  readonly speed: number;
  run(): Promise<void>;
  stop(): void;
}

/** A mock interview round the session runs. */
export interface MockRound {
  begin(): void;
  next(): void;
  answer(text: string): void;
}

/** The scripts a session can run, made by the layer above that knows them. */
export interface Scripts {
  mockRound(live: SessionCore, options: Record<string, unknown>): MockRound;
  /** A replay of the fixture a `dev.simulate` message names, or why there is none. */
  replay(live: SessionCore, fixture: unknown, speed: unknown): Replay | string;
}

/** What a live session uses of the service it runs in. */
export interface LiveDeps {
  db: Db;
  dataDir: string;
  now: () => number;
  log: (line: string) => void;
  /** Divides every scripted delay (answers, replays, mock turns); tests run faster with it. */
  pace: number;
  /** How long a live session whose socket went away waits for a reconnect before it is let go. */
  liveGraceMs: number;
  /** How often live sockets are pinged; one missed answer cuts the socket. */
  liveHeartbeatMs: number;
  speech: SpeechConfig;
}

export interface AnswerOptions {
  size?: AnswerRequest["size"];
  simpler?: boolean;
  speed?: number;
}

/** What the session's own helpers use of it. */
export interface SessionCore {
  readonly id: string;
  readonly started: boolean;
  readonly ended: boolean;
  /** True while paused or detached: scripted steps wait. */
  readonly held: boolean;
  /** Divides scripted delays (tests run faster). */
  readonly pace: number;
  readonly log: SessionLog;
  readonly questions: StoredQuestion[];
  readonly turns: Map<string, { speaker: Speaker; text: string }>;
  readonly pinned: Set<string>;
  settings: AnswerSettings;
  currentAnswer: AnswerRun | undefined;
  simulation: Replay | undefined;
  readonly mock: MockRound | undefined;
  readonly scripts: Scripts;
  readonly lastCode: { req: AnswerRequest; content: AnswerContent } | undefined;

  now(): number;
  nextId(prefix: string): string;
  sessionMs(): number;
  emit<K extends ServerEventType>(type: K, data: ServerEventData[K]): void;
  sendError(code: string, message: string): void;
  background(work: Promise<unknown>): void;
  setState(state: SessionState): void;
  documents(): GroundingDoc[];

  start(patchSettings: (s: AnswerSettings) => AnswerSettings): void;
  pause(): void;
  resume(): void;
  end(elsewhere: boolean): void;

  finalTurn(t: {
    turn_id: string;
    speaker: Speaker;
    text: string;
    start_ms: number;
    end_ms: number;
    echo?: boolean;
  }): void;
  detectQuestion(q: Omit<QuestionRecord, "question_id">, spec?: AnswerSpec): StoredQuestion;
  updateQuestion(stored: StoredQuestion, text: string): void;
  questionFor(text: string): StoredQuestion;
  answerQuestion(
    q: StoredQuestion,
    source: AnswerRequest["source"],
    opts?: AnswerOptions,
  ): Promise<void>;
  rememberAnswer(req: AnswerRequest, content: AnswerContent): void;
  lastScreenshotQuestion(): StoredQuestion | undefined;
  correctSpeaker(turnId: string, speaker: Speaker): boolean;
}

/** What the registry and the routes use of a live session. */
export interface LiveHandle {
  readonly ended: boolean;
  /** A socket is attached and `session.start` has arrived. */
  readonly connected: boolean;
  attach(socket: WebSocket): void;
  end(elsewhere: boolean): void;
  /** Closes without ending (server shutdown). */
  shutdown(): void;
  detectQuestion(q: Omit<QuestionRecord, "question_id">, spec?: AnswerSpec): StoredQuestion;
  answerQuestion(q: StoredQuestion, source: AnswerRequest["source"]): Promise<void>;
}

/** The live sessions of this server, by session id. */
export interface LiveSessions {
  get(id: string): LiveHandle | undefined;
  open(row: SessionRow): LiveHandle;
  readonly count: number;
  shutdown(): void;
}
