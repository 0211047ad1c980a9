// Whether the page may animate fully: the design preference's motion (`KEYS.design`), lowered
// to reduced while the system asks for reduced motion.
import { KEYS, settings, type SettingsStore } from "../bridge";

export function fullMotion(
  store: SettingsStore = settings,
  systemReduced: boolean = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false,
): boolean {
  let motion: unknown;
  try {
    motion = (JSON.parse(store.getItem(KEYS.design) ?? "{}") as { motion?: unknown }).motion;
  } catch {
    motion = undefined;
  }
  if (motion === "reduced" || motion === "off") return false;
  return !systemReduced;
}
