// Whether the page may animate fully: the design preference's motion (`mirel.design`), lowered
// to reduced while the system asks for reduced motion.
import { settings, type SettingsStore } from "../bridge";

export function fullMotion(
  store: SettingsStore = settings,
  systemReduced: boolean = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false,
): boolean {
  let motion: unknown;
  try {
    motion = (JSON.parse(store.getItem("mirel.design") ?? "{}") as { motion?: unknown }).motion;
  } catch {
    motion = undefined;
  }
  if (motion === "reduced" || motion === "off") return false;
  return !systemReduced;
}
