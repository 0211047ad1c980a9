// Live session wire protocol: the JSON envelope, every client message and server event, the
// answer settings and their value sets, the answer content record, the binary audio frame and
// the check an incoming text frame must pass. Both the page and the local service import this
// file, so it stays plain TypeScript with no imports and no DOM or React use.

export const PROTOCOL_VERSION = 1;

/** One WebSocket text frame, in either direction. */
export interface Envelope<T extends string = string, D extends object = object> {
  v: typeof PROTOCOL_VERSION;
  type: T;
  /** Sender's clock, milliseconds since the Unix epoch, taken when the message is built. */
  ts: number;
  data: D;
}

export type EmptyData = Record<string, never>;

// ---------------------------------------------------------------------------------------------
// Value sets

export const ANSWER_LENGTHS = ["auto", "short", "standard", "detailed"] as const;
export type AnswerLength = (typeof ANSWER_LENGTHS)[number];

export const ANSWER_STYLES = ["natural", "concise", "story"] as const;
export type AnswerStyle = (typeof ANSWER_STYLES)[number];

export const RESPONSE_TIMINGS = ["quick", "balanced", "patient"] as const;
export type ResponseTiming = (typeof RESPONSE_TIMINGS)[number];

export const THINKING_LEVELS = ["off", "low", "high", "max"] as const;
export type ThinkingLevel = (typeof THINKING_LEVELS)[number];

export const CODING_LANGUAGES = [
  "python",
  "java",
  "javascript",
  "typescript",
  "cpp",
  "csharp",
  "go",
  "rust",
  "sql",
] as const;
export type CodingLanguage = (typeof CODING_LANGUAGES)[number];

/** Absent experience in the settings means "automatic". */
export const EXPERIENCE_LEVELS = ["fresher", "junior", "mid", "senior"] as const;
export type ExperienceLevel = (typeof EXPERIENCE_LEVELS)[number];

/** Sizes of `answer.request`, smallest first. */
export const ANSWER_SIZES = ["brief", "short", "medium", "long", "detailed"] as const;
export type AnswerSize = (typeof ANSWER_SIZES)[number];

export const DEV_FIXTURES = [
  "behavioral_interview",
  "technical_interview",
  "coding_interview",
  "meeting",
] as const;
export type DevFixture = (typeof DEV_FIXTURES)[number];

export const DEV_SPEEDS = [1, 2, 5, 10] as const;
export type DevSpeed = (typeof DEV_SPEEDS)[number];

export const SESSION_STATES = [
  "idle",
  "listening",
  "speech_detected",
  "question_detected",
  "generating",
  "streaming",
  "answer_complete",
  "follow_up_detected",
  "stt_reconnecting",
  "ai_reconnecting",
  "error",
  "paused",
  "ended",
] as const;
export type SessionState = (typeof SESSION_STATES)[number];

export const SPEAKERS = ["interviewer", "candidate", "other", "unknown"] as const;
export type Speaker = (typeof SPEAKERS)[number];

export const QUESTION_TYPES = [
  "behavioral",
  "technical",
  "coding",
  "system_design",
  "resume",
  "leadership",
  "salary",
  "culture",
  "clarification",
  "follow_up",
] as const;
export type QuestionType = (typeof QUESTION_TYPES)[number];

export const ANSWER_SOURCES = ["auto", "manual", "chat", "screenshot"] as const;
export type AnswerSource = (typeof ANSWER_SOURCES)[number];

export const CANCEL_REASONS = ["cleared", "superseded", "stopped", "session_ended"] as const;
export type CancelReason = (typeof CANCEL_REASONS)[number];

export const PROVIDERS = ["stt", "llm"] as const;
export type ProviderName = (typeof PROVIDERS)[number];

/** Provider states the page reacts to; any other text is a healthy state. */
export const PROVIDER_STATES = ["connecting", "reconnecting", "down", "disabled", "mock"] as const;
export type ProviderState = (typeof PROVIDER_STATES)[number] | (string & {});

export const MOCK_VOICE_EVENTS = [
  "started",
  "finished",
  "blocked",
  "unavailable",
  "interrupted",
] as const;
export type MockVoiceEvent = (typeof MOCK_VOICE_EVENTS)[number];

/** True when `value` is one of `allowed` (narrows unknown input such as stored preferences). */
export function isOneOf<T extends string | number>(
  allowed: readonly T[],
  value: unknown,
): value is T {
  return (allowed as readonly unknown[]).includes(value);
}

// ---------------------------------------------------------------------------------------------
// Answer settings

/** Effective answer settings; `coding_language` and `experience` may be absent. */
export interface AnswerSettings {
  auto_answer: boolean;
  length: AnswerLength;
  style: AnswerStyle;
  response_timing: ResponseTiming;
  thinking: ThinkingLevel;
  coding_language?: CodingLanguage;
  experience?: ExperienceLevel;
}

/** What `session.start` carries: any subset. */
export type SettingsPatch = Partial<AnswerSettings>;

/** What `settings.update` changes: the changed fields; `experience: null` means automatic. */
export type SettingsUpdate = Omit<SettingsPatch, "experience"> & {
  experience?: ExperienceLevel | null;
};

export const SETTINGS_FIELDS = [
  "auto_answer",
  "length",
  "style",
  "response_timing",
  "thinking",
  "coding_language",
  "experience",
] as const satisfies readonly (keyof AnswerSettings)[];

export const DEFAULT_SETTINGS: Readonly<AnswerSettings> = {
  auto_answer: true,
  length: "auto",
  style: "natural",
  response_timing: "balanced",
  thinking: "off",
};

// ---------------------------------------------------------------------------------------------
// Answer content

export interface AnswerCode {
  content: string;
  language: string;
}

export interface AnswerSourceRef {
  ref: string;
  doc_kind: string;
  document: string;
  excerpt: string;
  verified: boolean;
}

export interface AnswerTerm {
  term: string;
  meaning: string;
}

export interface AnswerTrace {
  input: string;
  steps: string[];
}

export interface AnswerDesignItem {
  title: string;
  text: string;
}

export interface AnswerDebug {
  root_cause: string;
  fix: string;
  why: string;
  diff: string;
}

/** A coding answer's spoken walkthrough: exactly three `commentary` items. */
export interface SpokenWalkthrough {
  intuition: string;
  commentary: string[];
  complexity_defense: string;
}

export interface AnswerContent {
  question: string;
  type: QuestionType | (string & {});
  /** Paragraphs separated by blank lines. */
  direct_answer: string;
  talking_points: string[];
  example: string | null;
  code: AnswerCode | null;
  time_complexity: string | null;
  space_complexity: string | null;
  follow_up: string | null;
  context_used: string[];
  sources?: AnswerSourceRef[];
  /** Set when the answer goes beyond the user's documents. */
  grounding?: "example" | "inferred";
  terms?: AnswerTerm[];
  problem?: string;
  edge_cases?: string[];
  tests?: string[];
  trace?: AnswerTrace;
  design?: AnswerDesignItem[];
  debug?: AnswerDebug;
  walkthrough?: SpokenWalkthrough;
  /** Points to say, ticked off as the user says them. */
  key_points?: string[];
}

/** The content record the page starts an answer with before its first chunk. */
export function emptyAnswerContent(question = ""): AnswerContent {
  return {
    question,
    type: "technical",
    direct_answer: "",
    talking_points: [],
    example: null,
    code: null,
    time_complexity: null,
    space_complexity: null,
    follow_up: null,
    context_used: [],
  };
}

// ---------------------------------------------------------------------------------------------
// Client messages (page → service)

export interface ClientMessageData {
  "session.start": { settings: SettingsPatch };
  "session.pause": EmptyData;
  "session.resume": EmptyData;
  "session.end": EmptyData;
  "settings.update": SettingsUpdate;
  "answer.request": { question_text?: string; size?: AnswerSize; simpler?: true };
  "answer.clear": EmptyData;
  "answer.stop": EmptyData;
  "answer.pin": { answer_id: string; pinned: boolean };
  "chat.message": { text: string };
  "speaker.correct": { turn_id: string; speaker: Speaker };
  "mock.next": EmptyData;
  "mock.answer": { text: string };
  "mock.voice": { event: MockVoiceEvent; line_id: string; detail?: string };
  "dev.simulate": { fixture: DevFixture; speed?: DevSpeed };
}

export type ClientMessageType = keyof ClientMessageData;

export const CLIENT_MESSAGE_TYPES = [
  "session.start",
  "session.pause",
  "session.resume",
  "session.end",
  "settings.update",
  "answer.request",
  "answer.clear",
  "answer.stop",
  "answer.pin",
  "chat.message",
  "speaker.correct",
  "mock.next",
  "mock.answer",
  "mock.voice",
  "dev.simulate",
] as const satisfies readonly ClientMessageType[];

export type ClientMessage = {
  [K in ClientMessageType]: Envelope<K, ClientMessageData[K]>;
}[ClientMessageType];

/** Longest typed mock answer, in characters. */
export const MOCK_ANSWER_MAX_CHARS = 4000;
/** Longest `mock.voice` detail, in characters. */
export const MOCK_VOICE_DETAIL_MAX_CHARS = 120;

// ---------------------------------------------------------------------------------------------
// Server events (service → page)

export interface SessionEventData {
  state: SessionState;
  settings: SettingsPatch;
}

export interface SessionStartedData extends SessionEventData {
  /**
   * True only from a development service (the local one), which takes `dev.simulate`; a
   * production service leaves it out, and absent means no developer replay.
   */
  development?: boolean;
}

export interface StreamStatusData {
  /** For example `idle` or `error`. */
  state: string;
  detail?: string;
}

export interface TranscriptPartialData {
  turn_id: string;
  speaker: Speaker;
  text: string;
}

export interface TranscriptFinalData extends TranscriptPartialData {
  start_ms: number;
  end_ms: number;
  /** True when the turn is an echo of the user's own audio. */
  echo?: boolean;
}

export interface QuestionRecord {
  question_id: string;
  /** Null for a question made up from a chat reply. */
  turn_id: string | null;
  text: string;
  type: QuestionType | (string & {});
  confidence: number;
  is_follow_up: boolean;
  source?: string;
}

export interface StoryData {
  title: string;
  situation: string;
  task: string;
  action: string;
  result: string;
}

export interface StoryMatchedData extends StoryData {
  question_id: string;
}

export interface AnswerStartedData {
  answer_id: string;
  question_id: string;
  length: AnswerLength | (string & {});
  size?: AnswerSize;
  reasoning: string;
  source: AnswerSource;
}

export interface AnswerError {
  code: string;
  message: string;
  retryable: boolean;
}

export interface ProviderStatusData {
  provider: ProviderName;
  state: ProviderState;
  detail?: string;
}

export interface MockSpeaker {
  persona: string;
  [key: string]: unknown;
}

export interface MockQuestionData {
  question_id: string;
  text: string;
  is_follow_up: boolean;
  concept_depth?: number;
  drill_kind?: string;
  negotiation?: boolean;
  question_type?: string;
  speaker?: MockSpeaker;
  one_way?: boolean;
  index: number;
  total: number;
}

export interface MockSayData {
  say_id: string;
  text: string;
  /** For example `smalltalk`. */
  kind: string;
}

export interface ServiceErrorData {
  code: string;
  message: string;
}

export interface ServerEventData {
  "session.started": SessionStartedData;
  "session.paused": SessionEventData;
  "session.resumed": SessionEventData;
  "session.ended": SessionEventData;
  "state.changed": { state: SessionState };
  "audio.mic_status": StreamStatusData;
  "audio.system_status": StreamStatusData;
  "transcript.partial": TranscriptPartialData;
  "transcript.final": TranscriptFinalData;
  "question.detected": QuestionRecord;
  "question.updated": { question_id: string; text: string };
  "story.matched": StoryMatchedData;
  "answer.started": AnswerStartedData;
  "answer.chunk": { answer_id: string; partial: AnswerContent };
  "answer.completed": { answer_id: string; answer: AnswerContent; latency: number };
  "answer.cancelled": { answer_id: string; reason: CancelReason };
  "answer.failed": { answer_id: string; error: AnswerError };
  "provider.status": ProviderStatusData;
  "mock.question": MockQuestionData;
  "mock.say": MockSayData;
  "mock.thinking": EmptyData;
  /** The mock interview summary; its fields belong to the mock interview screens. */
  "mock.completed": Record<string, unknown>;
  error: ServiceErrorData;
}

export type ServerEventType = keyof ServerEventData;

export const SERVER_EVENT_TYPES = [
  "session.started",
  "session.paused",
  "session.resumed",
  "session.ended",
  "state.changed",
  "audio.mic_status",
  "audio.system_status",
  "transcript.partial",
  "transcript.final",
  "question.detected",
  "question.updated",
  "story.matched",
  "answer.started",
  "answer.chunk",
  "answer.completed",
  "answer.cancelled",
  "answer.failed",
  "provider.status",
  "mock.question",
  "mock.say",
  "mock.thinking",
  "mock.completed",
  "error",
] as const satisfies readonly ServerEventType[];

export type ServerEvent = {
  [K in ServerEventType]: Envelope<K, ServerEventData[K]>;
}[ServerEventType];

/** The event (or union of events) of the given type(s). */
export type ServerEventOf<K extends ServerEventType> = Extract<ServerEvent, { type: K }>;

const serverEventTypes: ReadonlySet<string> = new Set(SERVER_EVENT_TYPES);

export function isServerEventType(type: unknown): type is ServerEventType {
  return typeof type === "string" && serverEventTypes.has(type);
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The accepted-event check: JSON, an object, `v` 1, a known server event type, and `data` an
 * object. Anything else gives null and is to be dropped silently. Only the envelope is checked.
 */
export function parseServerEvent(text: string): ServerEvent | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isPlainObject(value)) return null;
  if (value.v !== PROTOCOL_VERSION) return null;
  if (!isServerEventType(value.type)) return null;
  if (!isPlainObject(value.data)) return null;
  return value as unknown as ServerEvent;
}

/** Builds an envelope stamped with `ts` (the sender's clock). */
export function buildEnvelope<T extends string, D extends object>(
  type: T,
  data: D,
  ts: number = Date.now(),
): Envelope<T, D> {
  return { v: PROTOCOL_VERSION, type, ts, data };
}

// ---------------------------------------------------------------------------------------------
// Close codes

/** Close codes after which the client does not reconnect. */
export const FINAL_CLOSE_CODES = [1000, 4001, 4003, 4004, 4009, 4010, 4029] as const;
/** The session was ended elsewhere. */
export const SESSION_ENDED_CLOSE_CODE = 4009;
/** The info code reported when the session ended elsewhere. */
export const SESSION_ENDED_INFO_CODE = "session_ended";

export function isFinalCloseCode(code: number): boolean {
  return (FINAL_CLOSE_CODES as readonly number[]).includes(code);
}

// ---------------------------------------------------------------------------------------------
// Binary audio frame: one channel tag byte, then signed 16-bit little-endian mono PCM at 16 kHz.

export const AUDIO_CHANNEL_MIC = 0;
export const AUDIO_CHANNEL_SYSTEM = 1;
export type AudioChannel = typeof AUDIO_CHANNEL_MIC | typeof AUDIO_CHANNEL_SYSTEM;

export const AUDIO_SAMPLE_RATE = 16000;
/** Largest block the host delivers: 800 samples, 50 ms. */
export const AUDIO_MAX_BLOCK_BYTES = 1600;

/** Tag byte plus the PCM block copied unchanged. */
export function encodeAudioBytes(channel: AudioChannel, pcm: Uint8Array): Uint8Array {
  const frame = new Uint8Array(1 + pcm.byteLength);
  frame[0] = channel;
  frame.set(pcm, 1);
  return frame;
}

/** Tag byte plus each sample as signed 16-bit little-endian; a missing value is written as 0. */
export function encodeAudioSamples(
  channel: AudioChannel,
  samples: ArrayLike<number | undefined>,
): Uint8Array {
  const frame = new Uint8Array(1 + 2 * samples.length);
  const view = new DataView(frame.buffer);
  frame[0] = channel;
  for (let i = 0; i < samples.length; i++) {
    view.setInt16(1 + 2 * i, samples[i] ?? 0, true);
  }
  return frame;
}

/** Splits a received binary frame; null when it is empty or its tag is not a known channel. */
export function decodeAudioFrame(
  frame: Uint8Array,
): { channel: AudioChannel; pcm: Uint8Array } | null {
  const tag = frame[0];
  if (tag !== AUDIO_CHANNEL_MIC && tag !== AUDIO_CHANNEL_SYSTEM) return null;
  return { channel: tag, pcm: frame.subarray(1) };
}
