// The live wire types and value sets live once, in the shared protocol module; the page speaks
// the same.
export {
  ANSWER_LENGTHS,
  ANSWER_STYLES,
  CODING_LANGUAGES,
  EXPERIENCE_LEVELS,
  RESPONSE_TIMINGS,
  THINKING_LEVELS,
  emptyAnswerContent,
} from "../../../protocol/live.js";
export type {
  AnswerContent,
  AnswerLength,
  AnswerSettings,
  AnswerSize,
  AnswerSource,
  CancelReason,
  CodingLanguage,
  DevFixture,
  QuestionRecord,
  QuestionType,
  ServerEventData,
  ServerEventType,
  SessionState,
  SettingsPatch,
  Speaker,
  SpokenWalkthrough,
} from "../../../protocol/live.js";
