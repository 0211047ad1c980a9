import type { AnswerLength, AnswerSettings, CodingLanguage, SettingsPatch } from "./wire.js";

const lengths = [
  "auto",
  "short",
  "standard",
  "detailed",
] as const satisfies readonly AnswerLength[];
const styles = ["natural", "concise", "story"] as const;
const timings = ["quick", "balanced", "patient"] as const;
const thinking = ["off", "low", "high", "max"] as const;
export const codingLanguages = [
  "python",
  "java",
  "javascript",
  "typescript",
  "cpp",
  "csharp",
  "go",
  "rust",
  "sql",
] as const satisfies readonly CodingLanguage[];
const experience = ["fresher", "junior", "mid", "senior"] as const;

export const answerLengths = lengths;
export const answerStyles = styles;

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
  take("length", pick(lengths, r.length));
  take("style", pick(styles, r.style));
  take("response_timing", pick(timings, r.response_timing));
  take("thinking", pick(thinking, r.thinking));
  take("coding_language", pick(codingLanguages, r.coding_language));
  if (r.experience === null || r.experience === "auto") clearExperience = true;
  else take("experience", pick(experience, r.experience));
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
