// The live wire types live once, in the shared protocol module; the page speaks the same.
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
