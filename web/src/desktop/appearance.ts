// Theme, design preferences and the see-through look on the page's root element.
import {
  GLASS_CHANGED_EVENT,
  TEXT_SIZES,
  clampOpacity,
  desktopPrefs,
  type DesignPrefs,
  type DesktopPrefs,
  type GlassPrefs,
  type Motion,
  type Theme,
} from "./preferences";
import type { WindowControl } from "./windowControl";

const DARK_QUERY = "(prefers-color-scheme: dark)";
const REDUCED_MOTION_QUERY = "(prefers-reduced-motion: reduce)";
const LESS_DATA_QUERY = "(prefers-reduced-data: reduce)";

function matches(query: string): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(query).matches;
}

export function applyTheme(theme: Theme, root: HTMLElement = document.documentElement): void {
  root.classList.toggle("dark", theme === "dark" || (theme === "system" && matches(DARK_QUERY)));
}

/** The motion in force: unset follows the system; the system's reduced motion lowers `full`. */
export function effectiveMotion(
  chosen: Motion | null,
  system: { reducedMotion: boolean; lessData: boolean },
): Motion {
  if (chosen === null) return system.reducedMotion || system.lessData ? "reduced" : "full";
  if (chosen === "full" && system.reducedMotion) return "reduced";
  return chosen;
}

export function applyDesign(design: DesignPrefs, root: HTMLElement = document.documentElement) {
  root.style.setProperty("--font-size", `${TEXT_SIZES[design.textSize]}px`);
  root.dataset.accent = design.accent;
  const motion = effectiveMotion(design.motion, {
    reducedMotion: matches(REDUCED_MOTION_QUERY),
    lessData: matches(LESS_DATA_QUERY),
  });
  root.dataset.motion = motion;
}

export function applyGlass(
  glass: GlassPrefs,
  win?: WindowControl,
  root: HTMLElement = document.documentElement,
): void {
  root.style.setProperty("--glass", String(glass.opacity));
  root.classList.toggle("glass", glass.opacity < 1 || glass.blur);
  root.classList.toggle("glass-low", glass.opacity < 0.7);
  void win?.setBlur(glass.blur).catch(() => undefined);
}

/** One step of the see-through look: −0.1 more transparent, +0.1 less. */
export function steppedOpacity(opacity: number, delta: number): number {
  return Math.round(clampOpacity(opacity + delta) * 100) / 100;
}

export function stepGlass(delta: number, win?: WindowControl, prefs: DesktopPrefs = desktopPrefs) {
  const current = prefs.glass();
  const next = { ...current, opacity: steppedOpacity(current.opacity, delta) };
  setGlass(next, win, prefs);
}

export function setGlass(glass: GlassPrefs, win?: WindowControl, prefs = desktopPrefs): void {
  prefs.setGlass(glass);
  applyGlass(glass, win);
  window.dispatchEvent(new Event(GLASS_CHANGED_EVENT));
}

/** Applies theme, design and glass now; follows the system's dark and motion settings. */
export function startAppearance(win?: WindowControl, prefs = desktopPrefs): () => void {
  applyTheme(prefs.theme());
  applyDesign(prefs.design());
  applyGlass(prefs.glass(), win);
  if (typeof window.matchMedia !== "function") return () => undefined;
  const dark = window.matchMedia(DARK_QUERY);
  const motion = window.matchMedia(REDUCED_MOTION_QUERY);
  const onDark = () => applyTheme(prefs.theme());
  const onMotion = () => applyDesign(prefs.design());
  dark.addEventListener("change", onDark);
  motion.addEventListener("change", onMotion);
  return () => {
    dark.removeEventListener("change", onDark);
    motion.removeEventListener("change", onMotion);
  };
}
