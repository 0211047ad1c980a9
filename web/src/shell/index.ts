export { ShellStore } from "./shellStore";
export type { ShellState } from "./shellStore";
export { ShellContext, createShellStore, useShell, useShellStore } from "./shell";
export type { Screen, ScreenName } from "./screens";
export { NAV_SCREENS } from "./screens";
export { ConfirmDialogHost } from "./ConfirmDialogHost";
