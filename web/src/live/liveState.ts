// The live view's record of the running session, and its starting value.

import type { ConnectionInfo, ConnectionStatus } from "./liveSocketClient";
import {
  DEFAULT_SETTINGS,
  type AnswerContent,
  type AnswerError,
  type AnswerSettings,
  type AnswerSize,
  type AnswerSource,
  type CancelReason,
  type MockQuestionData,
  type ProviderStatusData,
  type QuestionRecord,
  type SessionState,
  type SettingsPatch,
  type Speaker,
  type StoryData,
  type StreamStatusData,
} from "../../../protocol/live";
import { RecordMap } from "./recordMap";

export interface TurnRecord {
  turn_id: string;
  speaker: Speaker;
  text: string;
  final: boolean;
  start_ms: number | null;
  end_ms: number | null;
  echo?: boolean;
}

export interface LiveQuestion extends QuestionRecord {
  story?: StoryData;
}

export type AnswerStatus = "streaming" | "complete" | "cancelled" | "failed";

export interface AnswerRecord {
  answer_id: string;
  /** Empty when the answer's content arrived before its `answer.started`. */
  question_id: string;
  status: AnswerStatus;
  answer: AnswerContent;
  length: string;
  size?: AnswerSize;
  reasoning: string;
  source: AnswerSource;
  latency: number | null;
  error: AnswerError | null;
  cancel_reason?: CancelReason;
  has_content: boolean;
  /** Number of transcript turns when the answer started. */
  spoken_from: number;
  /** For chat replies: the chat text the reply answers. */
  prompt?: string;
}

export interface Unanswered {
  reason: string;
  retryable: boolean;
}

export interface UserChatItem {
  kind: "user";
  id: string;
  text: string;
  ts: number;
  unanswered?: Unanswered;
}

export interface AnswerChatItem {
  kind: "answer";
  /** "a-" + the answer id. */
  id: string;
  answer_id: string;
}

export type ChatItem = UserChatItem | AnswerChatItem;

export interface PendingChat {
  id: string;
  text: string;
  /** The socket was open when the message was sent. */
  sentOpen: boolean;
}

/** Where a mock interview stands: its current question. */
export type MockProgress = MockQuestionData;

export interface MockLine {
  id: string;
  text: string;
  /** `question` for an interviewer question, else the service's kind (for example `smalltalk`). */
  kind: string;
  persona?: string;
}

export interface LiveState {
  connection: ConnectionStatus;
  connectionDetail: string | null;
  connectionInfo: ConnectionInfo | null;
  state: SessionState;
  settings: AnswerSettings;
  requestedSettings: SettingsPatch;
  userPaused: boolean;
  startedAt: number | null;
  /** The service said it is a development one (it offers the developer replay). */
  developmentService: boolean;
  turnOrder: readonly string[];
  turns: RecordMap<TurnRecord>;
  questionOrder: readonly string[];
  questions: RecordMap<LiveQuestion>;
  answerOrder: readonly string[];
  answers: RecordMap<AnswerRecord>;
  currentQuestionId: string | null;
  currentAnswerId: string | null;
  viewedAnswerId: string | null;
  browseFromAnswerId: string | null;
  pinnedAnswerId: string | null;
  chat: readonly ChatItem[];
  pendingChat: readonly PendingChat[];
  mic: StreamStatusData;
  system: StreamStatusData;
  providers: Readonly<Record<string, ProviderStatusData>>;
  lastError: { code: string; message: string } | null;
  mock: MockProgress | null;
  mockCompleted: boolean;
  mockSummary: Record<string, unknown> | null;
  mockLine: MockLine | null;
  mockThinking: boolean;
}

/** Drops fields whose value is undefined, so a spread never erases a setting. */
export function definedSettings(patch: SettingsPatch): SettingsPatch {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(patch)) if (value !== undefined) out[key] = value;
  return out as SettingsPatch;
}

export function initialLiveState(requested: SettingsPatch = {}): LiveState {
  const requestedSettings = definedSettings(requested);
  return {
    connection: "closed",
    connectionDetail: null,
    connectionInfo: null,
    state: "idle",
    settings: { ...DEFAULT_SETTINGS, ...requestedSettings },
    requestedSettings,
    userPaused: false,
    startedAt: null,
    developmentService: false,
    turnOrder: [],
    turns: RecordMap.empty(),
    questionOrder: [],
    questions: RecordMap.empty(),
    answerOrder: [],
    answers: RecordMap.empty(),
    currentQuestionId: null,
    currentAnswerId: null,
    viewedAnswerId: null,
    browseFromAnswerId: null,
    pinnedAnswerId: null,
    chat: [],
    pendingChat: [],
    mic: { state: "idle" },
    system: { state: "idle" },
    providers: {},
    lastError: null,
    mock: null,
    mockCompleted: false,
    mockSummary: null,
    mockLine: null,
    mockThinking: false,
  };
}

/** The records of a map in the order given by the id list (unknown ids skipped). */
export function inOrder<V>(order: readonly string[], map: RecordMap<V>): V[] {
  const out: V[] = [];
  for (const id of order) {
    const value = map.get(id);
    if (value !== undefined) out.push(value);
  }
  return out;
}
