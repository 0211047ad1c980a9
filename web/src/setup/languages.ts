// Interview and answer languages: which are offered to this user, and the remembered choices.
import { KEYS } from "../bridge";
import type { SettingsStore } from "../bridge";

export const KNOWN_LANGUAGES = [
  { code: "en", label: "English", english: "English" },
  { code: "auto", label: "Auto-detect", english: "Auto-detect" },
  { code: "hi", label: "हिन्दी (Hindi)", english: "Hindi" },
  { code: "hinglish", label: "Hinglish (Hindi + English)", english: "Hinglish" },
  { code: "es", label: "Español (Spanish)", english: "Spanish" },
  { code: "fr", label: "Français (French)", english: "French" },
  { code: "de", label: "Deutsch (German)", english: "German" },
  { code: "pt", label: "Português (Portuguese)", english: "Portuguese" },
  { code: "it", label: "Italiano (Italian)", english: "Italian" },
  { code: "nl", label: "Nederlands (Dutch)", english: "Dutch" },
  { code: "ja", label: "日本語 (Japanese)", english: "Japanese" },
  { code: "ru", label: "Русский (Russian)", english: "Russian" },
] as const;

export type Language = (typeof KNOWN_LANGUAGES)[number];

const ENGLISH = KNOWN_LANGUAGES[0];

/** The known languages, in their order, that the user may use live; English alone otherwise. */
export function offeredLanguages(liveLanguages: readonly string[] | undefined): Language[] {
  const wanted = new Set(liveLanguages ?? []);
  const offered = KNOWN_LANGUAGES.filter((l) => wanted.has(l.code));
  return offered.length ? offered : [ENGLISH];
}

export function languageLabel(code: string): string {
  return KNOWN_LANGUAGES.find((l) => l.code === code)?.label ?? code;
}

/** The answer-language choices: "same" first, then every offered language but auto and the
 * interview language. */
export function answerLanguageOptions(
  interview: string,
  offered: readonly Language[],
): Array<{ code: string; label: string }> {
  const same =
    interview === "auto"
      ? "Same as each question"
      : `Same as the interview (${KNOWN_LANGUAGES.find((l) => l.code === interview)?.english ?? interview})`;
  return [
    { code: "", label: same },
    ...offered.filter((l) => l.code !== "auto" && l.code !== interview),
  ];
}

/** The remembered interview language when still offered, else the first offered one. */
export function rememberedLiveLanguage(store: SettingsStore, offered: readonly Language[]) {
  const stored = store.getItem(KEYS.liveLanguage) ?? "en";
  if (offered.some((l) => l.code === stored)) return stored;
  return offered.some((l) => l.code === "en") ? "en" : offered[0]!.code;
}

/** The remembered answer language when it is still one of the choices, else "same". */
export function rememberedAnswerLanguage(
  store: SettingsStore,
  interview: string,
  offered: readonly Language[],
): string {
  const stored = store.getItem(KEYS.answerLanguage) ?? "";
  return answerLanguageOptions(interview, offered).some((o) => o.code === stored) ? stored : "";
}
