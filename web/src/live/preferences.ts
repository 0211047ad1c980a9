// Answer settings the page remembers between sessions, and the settings a live view starts with.

import { KEYS } from "../bridge";
import type { SettingsStore } from "../bridge/settingsStore";
import {
  ANSWER_LENGTHS,
  ANSWER_STYLES,
  CODING_LANGUAGES,
  EXPERIENCE_LEVELS,
  isOneOf,
  RESPONSE_TIMINGS,
  THINKING_LEVELS,
  type SettingsPatch,
} from "../../../protocol/live";

/** The remembered settings; a stored value outside its allowed set counts as absent. */
export function rememberedSettings(store: SettingsStore): SettingsPatch {
  const timing = store.getItem(KEYS.responseTiming);
  const thinking = store.getItem(KEYS.thinking);
  const language = store.getItem(KEYS.codingLanguage);
  const experience = store.getItem(KEYS.experience);
  const out: SettingsPatch = {
    response_timing: isOneOf(RESPONSE_TIMINGS, timing) ? timing : "balanced",
    thinking: isOneOf(THINKING_LEVELS, thinking) ? thinking : "off",
  };
  if (isOneOf(CODING_LANGUAGES, language)) out.coding_language = language;
  if (isOneOf(EXPERIENCE_LEVELS, experience)) out.experience = experience;
  return out;
}

/** The session record's answer shape plus the remembered settings. */
export function initialRequestedSettings(
  session: { auto_answer?: unknown; length?: unknown; style?: unknown },
  store: SettingsStore,
): SettingsPatch {
  const out: SettingsPatch = {};
  if (typeof session.auto_answer === "boolean") out.auto_answer = session.auto_answer;
  if (isOneOf(ANSWER_LENGTHS, session.length)) out.length = session.length;
  if (isOneOf(ANSWER_STYLES, session.style)) out.style = session.style;
  return { ...out, ...rememberedSettings(store) };
}
