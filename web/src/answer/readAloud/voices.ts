// Picks the speech voice for an answer: the user's stored choice when it still exists, else
// the most natural-sounding voice for the answer's language.

export interface VoiceLike {
  name: string;
  lang: string;
  voiceURI: string;
  localService: boolean;
}

const PREFERRED_NAMES: readonly RegExp[] = [
  /natural/i,
  /aria|jenny|guy|sonia|ryan|libby/i,
  /zira|david|mark/i,
];

/** The language tag to look for: `hinglish` is Indian English, `auto` is guessed from the text. */
export function speechLanguage(answerLanguage: string | null | undefined, text: string): string {
  const language = (answerLanguage ?? "auto").trim();
  if (language.toLowerCase() === "hinglish") return "en-IN";
  if (language !== "" && language.toLowerCase() !== "auto") return language;
  if (/[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/u.test(text)) return "ja";
  if (/\p{Script=Devanagari}/u.test(text)) return "hi";
  if (/\p{Script=Cyrillic}/u.test(text)) return "ru";
  return "en";
}

const tagOf = (voice: VoiceLike) => voice.lang.replace(/_/g, "-").toLowerCase();

/** Voices for the language, exact locale matches first, local voices only when there are any. */
export function voicesForLanguage<V extends VoiceLike>(
  voices: readonly V[],
  language: string,
): V[] {
  const wanted = language.replace(/_/g, "-").toLowerCase();
  const primary = wanted.split("-")[0] ?? wanted;
  const exact = voices.filter((voice) => tagOf(voice).startsWith(wanted));
  const sameLanguage = voices.filter(
    (voice) => !exact.includes(voice) && tagOf(voice).split("-")[0] === primary,
  );
  const matching = [...exact, ...sameLanguage];
  const local = matching.filter((voice) => voice.localService);
  return local.length > 0 ? local : matching;
}

export function chooseVoice<V extends VoiceLike>(
  voices: readonly V[],
  language: string,
  storedVoice: string | null,
): V | null {
  if (storedVoice) {
    const stored = voices.find((voice) => voice.voiceURI === storedVoice);
    if (stored) return stored;
  }
  const candidates = voicesForLanguage(voices, language);
  const wanted = language.replace(/_/g, "-").toLowerCase();
  const exact = candidates.filter((voice) => tagOf(voice).startsWith(wanted));
  const rest = candidates.filter((voice) => !exact.includes(voice));
  for (const name of PREFERRED_NAMES) {
    const found =
      exact.find((voice) => name.test(voice.name)) ?? rest.find((voice) => name.test(voice.name));
    if (found) return found;
  }
  return candidates[0] ?? voices[0] ?? null;
}

/** The name shown in the voice menu. */
export function voiceDisplayName(voice: VoiceLike): string {
  return voice.name.replace(/^Microsoft\s+/, "");
}
