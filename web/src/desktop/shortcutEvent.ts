// The actions that global shortcuts send to the page, as a window-level event.

/** Window-level event a pressed global shortcut dispatches; `detail` is the action. */
export const SHORTCUT_EVENT = "mirel:shortcut";

export type ShortcutAction =
  | "toggleWindow"
  | "answer"
  | "screenshot"
  | "prevAnswer"
  | "nextAnswer"
  | "togglePause"
  | "copyAnswer"
  | "moreTransparent"
  | "lessTransparent";
