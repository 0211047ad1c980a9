import {
  ANSWER_LENGTHS,
  ANSWER_STYLES,
  CODING_LANGUAGES,
  EXPERIENCE_LEVELS,
  RESPONSE_TIMINGS,
  THINKING_LEVELS,
  type AnswerSettings,
  type SettingsPatch,
} from "./wire.js";

const pick = <T extends string>(allowed: readonly T[], v: unknown): T | undefined =>
  typeof v === "string" && (allowed as readonly string[]).includes(v) ? (v as T) : undefined;

/**
 * The valid fields of a settings patch, and the names of the fields that were refused. An
 * `experience` of null (or "auto") clears it back to automatic.
 */
export function readSettingsPatch(raw: unknown): {
  patch: SettingsPatch;
  refused: string[];
  clearExperience: boolean;
} {
  const patch: SettingsPatch = {};
  const refused: string[] = [];
  let clearExperience = false;
  if (!raw || typeof raw !== "object" || Array.isArray(raw))
    return { patch, refused: raw === undefined ? [] : ["settings"], clearExperience };
  const r = raw as Record<string, unknown>;
  const take = <K extends keyof SettingsPatch>(key: K, value: SettingsPatch[K] | undefined) => {
    if (r[key] === undefined) return;
    if (value === undefined) refused.push(key);
    else patch[key] = value;
  };
  take("auto_answer", typeof r.auto_answer === "boolean" ? r.auto_answer : undefined);
  take("length", pick(ANSWER_LENGTHS, r.length));
  take("style", pick(ANSWER_STYLES, r.style));
  take("response_timing", pick(RESPONSE_TIMINGS, r.response_timing));
  take("thinking", pick(THINKING_LEVELS, r.thinking));
  take("coding_language", pick(CODING_LANGUAGES, r.coding_language));
  if (r.experience === null || r.experience === "auto") clearExperience = true;
  else take("experience", pick(EXPERIENCE_LEVELS, r.experience));
  return { patch, refused, clearExperience };
}

export function applyPatch(
  settings: AnswerSettings,
  { patch, clearExperience }: ReturnType<typeof readSettingsPatch>,
): AnswerSettings {
  const next = { ...settings, ...patch };
  if (clearExperience) delete next.experience;
  return next;
}

/** Delay before an automatic answer starts, by the user's response timing. */
export const timingDelayMs = (s: AnswerSettings) =>
  ({ quick: 0, balanced: 300, patient: 900 })[s.response_timing];
