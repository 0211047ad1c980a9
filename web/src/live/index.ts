// What the live views use: the session hook, the state record, selectors and view data.
export { useLiveSession } from "./useLiveSession";
export type { LiveSession, UseLiveSessionOptions } from "./useLiveSession";
export { LiveSessionController } from "./liveSessionController";
export type { LiveSessionOptions } from "./liveSessionController";
export type { LiveSessionActions, AnswerRequestOptions } from "./liveActionsController";
export { LiveSocketClient } from "./liveSocketClient";
export type {
  ConnectionInfo,
  ConnectionStatus,
  LiveSocket,
  LiveSocketClientOptions,
  SocketFactory,
} from "./liveSocketClient";
export { liveReducer } from "./liveReducer";
export type { LiveAction, LocalAction } from "./liveActions";
export { initialLiveState, inOrder } from "./liveState";
export type {
  AnswerChatItem,
  AnswerRecord,
  AnswerStatus,
  ChatItem,
  LiveQuestion,
  LiveState,
  MockLine,
  MockProgress,
  PendingChat,
  TurnRecord,
  Unanswered,
  UserChatItem,
} from "./liveState";
export {
  answerHistory,
  chatQuestion,
  displayedAnswer,
  displayedQuestion,
  isChatReply,
  isPinnedOrBrowsing,
  isScreenshotAnswer,
  lastScreenshotQuestion,
  reaskSource,
  SCREENSHOT_QUESTION_TEXT,
  simulationOffered,
} from "./selectors";
export type { ReaskSource } from "./selectors";
export { browseInfo, stepTarget } from "./browsing";
export type { BrowseInfo } from "./browsing";
export {
  CODING_LANGUAGE_LABELS,
  codingLanguageChange,
  codingLanguageOffered,
  reaskOptions,
} from "./reasking";
export type { ReaskOptions, ResizeRequest } from "./reasking";
export { answerAsPlainText } from "./answerText";
export { answerCardNote, chatCancelNote, ANSWER_FAILED_FALLBACK } from "./answerNotes";
export { liveBanners } from "./banners";
export type { Banner, BannerAction, BannerContext } from "./banners";
export {
  captureShouldStop,
  END_CONFIRMATION,
  endedNotice,
  EndingFlow,
  END_FALLBACK_MS,
  HOME_AFTER_ENDED_MS,
} from "./ending";
export type { EndedNotice } from "./ending";
export { useSessionEnding } from "./useSessionEnding";
export { initialRequestedSettings, rememberedSettings } from "./preferences";
export { apiTicketGetter } from "./liveTicket";
export * from "../../../protocol/live";
