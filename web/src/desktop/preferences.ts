// The desktop preferences the page keeps in the settings store (under KEYS): how stored text is
// read (anything unexpected falls back to the default) and how choices are written.
import { KEYS, settings as defaultStore, type SettingsStore } from "../bridge";

export interface PrivacyPrefs {
  shield: boolean;
  hideFromTaskbar: boolean;
  chosen: boolean;
}

export type CloseAction = "ask" | "tray" | "quit";
export type PanelMode = "compact" | "expanded";
export type Theme = "light" | "dark" | "system";
export type TextSize = "sm" | "md" | "lg";
export type Motion = "full" | "reduced" | "off";

export interface GlassPrefs {
  opacity: number;
  blur: boolean;
}

export interface DesignPrefs {
  accent: string;
  textSize: TextSize;
  /** Unset: follows the system. */
  motion: Motion | null;
}

export const GLASS_MIN = 0.3;
export const GLASS_MAX = 1;

function parseObject(text: string | null): Record<string, unknown> {
  if (text === null) return {};
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === "object" && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : {};
  } catch {
    return {};
  }
}

export function parsePrivacy(text: string | null): PrivacyPrefs {
  const value = parseObject(text);
  return {
    shield: value.shield === true,
    hideFromTaskbar: value.hideFromTaskbar === true,
    chosen: value.chosen === true,
  };
}

export function parseCloseAction(text: string | null): CloseAction {
  return text === "tray" || text === "quit" ? text : "ask";
}

export function parsePanelMode(text: string | null): PanelMode {
  return text === "expanded" ? "expanded" : "compact";
}

export function parseAlwaysOnTop(text: string | null): boolean {
  return text !== "false";
}

export function parseShortcutsEnabled(text: string | null): boolean {
  return text !== "false";
}

export function clampOpacity(value: number): number {
  if (!Number.isFinite(value)) return GLASS_MAX;
  return Math.min(GLASS_MAX, Math.max(GLASS_MIN, value));
}

export function parseGlass(text: string | null): GlassPrefs {
  const value = parseObject(text);
  return {
    opacity: typeof value.opacity === "number" ? clampOpacity(value.opacity) : GLASS_MAX,
    blur: value.blur === true,
  };
}

export function parseTheme(text: string | null): Theme {
  return text === "dark" || text === "system" ? text : "light";
}

export const TEXT_SIZES: Record<TextSize, number> = { sm: 14, md: 16, lg: 18 };
export const ACCENTS = ["cobalt", "violet", "teal", "emerald", "amber", "rose"] as const;

export function parseDesign(text: string | null): DesignPrefs {
  const value = parseObject(text);
  const accent =
    typeof value.accent === "string" && (ACCENTS as readonly string[]).includes(value.accent)
      ? value.accent
      : "cobalt";
  const textSize =
    value.textSize === "sm" || value.textSize === "lg" || value.textSize === "md"
      ? value.textSize
      : "md";
  const motion =
    value.motion === "full" || value.motion === "reduced" || value.motion === "off"
      ? value.motion
      : null;
  return { accent, textSize, motion };
}

/** Typed access to the desktop preferences over one settings store. */
export class DesktopPrefs {
  constructor(private readonly store: SettingsStore = defaultStore) {}

  privacy = () => parsePrivacy(this.store.getItem(KEYS.windowPrivacy));
  setPrivacy = (prefs: PrivacyPrefs) =>
    this.store.setItem(KEYS.windowPrivacy, JSON.stringify(prefs));

  closeAction = () => parseCloseAction(this.store.getItem(KEYS.closeAction));
  setCloseAction = (action: CloseAction) => this.store.setItem(KEYS.closeAction, action);

  panelMode = () => parsePanelMode(this.store.getItem(KEYS.panelMode));
  setPanelMode = (mode: PanelMode) => this.store.setItem(KEYS.panelMode, mode);

  alwaysOnTop = () => parseAlwaysOnTop(this.store.getItem(KEYS.alwaysOnTop));
  setAlwaysOnTop = (on: boolean) => this.store.setItem(KEYS.alwaysOnTop, String(on));

  glass = () => parseGlass(this.store.getItem(KEYS.glass));
  setGlass = (glass: GlassPrefs) => this.store.setItem(KEYS.glass, JSON.stringify(glass));

  theme = () => parseTheme(this.store.getItem(KEYS.theme));
  setTheme = (theme: Theme) => this.store.setItem(KEYS.theme, theme);

  design = () => parseDesign(this.store.getItem(KEYS.design));
  setDesign = (design: DesignPrefs) => {
    const { motion, ...rest } = design;
    this.store.setItem(KEYS.design, JSON.stringify(motion ? design : rest));
  };

  onboarded = () => {
    const value = this.store.getItem(KEYS.onboarded);
    return value === "finished" || value === "skipped" ? value : null;
  };
  setOnboarded = (value: "finished" | "skipped") => this.store.setItem(KEYS.onboarded, value);
  clearOnboarded = () => this.store.removeItem(KEYS.onboarded);
}

export const desktopPrefs = new DesktopPrefs();

/** Window-level page events of the desktop integration. */
export const REQUEST_CLOSE_EVENT = "mirel:request-close";
export const SHORTCUTS_CHANGED_EVENT = "mirel:shortcuts-changed";
export const GLASS_CHANGED_EVENT = "mirel:glass-changed";
