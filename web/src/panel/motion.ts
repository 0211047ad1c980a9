// Whether the panel may animate: the user's motion choice in `KEYS.design`, else the system's.
import { KEYS, type SettingsStore } from "../bridge";

export function fullMotion(store: Pick<SettingsStore, "getItem">): boolean {
  try {
    const design = JSON.parse(store.getItem(KEYS.design) ?? "null") as { motion?: unknown };
    if (design && typeof design.motion === "string") return design.motion === "full";
  } catch {
    // an unreadable choice falls back to the system's
  }
  return !window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
}
