// The live wire types live once, in the page's protocol module; the service speaks the same.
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
} from "../../../web/src/live/protocol.js";
