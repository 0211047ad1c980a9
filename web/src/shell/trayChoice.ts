// Where a tray menu entry leads, by the screen the page shows.
import type { TrayChoice } from "../bridge/desktopShell";
import type { ScreenName } from "./screens";

export type TrayStep =
  | { kind: "open-web" }
  | { kind: "navigate"; screen: "setup" | "history" | "settings" }
  | { kind: "ignore" };

const BUSY_SCREENS = new Set<ScreenName>(["boot", "login", "live"]);

export function trayStep(choice: unknown, screen: ScreenName): TrayStep {
  if (choice === "web") return { kind: "open-web" };
  if (BUSY_SCREENS.has(screen)) return { kind: "ignore" };
  const targets: Record<Exclude<TrayChoice, "web">, "setup" | "history" | "settings"> = {
    "new-session": "setup",
    history: "history",
    settings: "settings",
  };
  const target = typeof choice === "string" ? targets[choice as keyof typeof targets] : undefined;
  return target ? { kind: "navigate", screen: target } : { kind: "ignore" };
}
