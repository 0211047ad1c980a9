// Words and five-character stems, shared by key-point matching. Five characters is enough to
// treat "scaled", "scaling" and "scale" as one word without a real stemmer, in any script.

const STOP_WORDS: ReadonlySet<string> = new Set(
  `a an the and or but so to of in on at for with by from into about as is are was were be been
  being it its this that these those there here i me my we our you your they them their he she
  his her who which what how why when where do does did have has had can could would will should
  may might must just really very also then than like um uh yeah okay ok right well kind sort bit
  lot lots thing things way ways get got make made go going one ones some any all more most much
  many first next not no yes if because while each every`
    .trim()
    .split(/\s+/),
);

const NON_LATIN_SCRIPT =
  /[\p{Script=Cyrillic}\p{Script=Devanagari}\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/u;
const CJK = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/u;
const LATIN_RUN = /[a-z0-9+#]+/g;
const UNICODE_RUN = /[\p{L}\p{M}\p{N}+#]+/gu;

function bigrams(run: string): string[] {
  const chars = [...run];
  const pieces: string[] = [];
  for (let i = 0; i + 1 < chars.length; i++) pieces.push(`${chars[i]}${chars[i + 1]}`);
  return pieces;
}

/** Lower-cased words; Japanese or Chinese runs of 3+ characters become overlapping pairs. */
export function words(text: string): string[] {
  const lower = text.toLowerCase();
  if (!NON_LATIN_SCRIPT.test(lower)) return lower.match(LATIN_RUN) ?? [];
  const runs = lower.normalize("NFC").match(UNICODE_RUN) ?? [];
  return runs.flatMap((run) => (CJK.test(run) && [...run].length >= 3 ? bigrams(run) : [run]));
}

export function isStopWord(word: string): boolean {
  return STOP_WORDS.has(word);
}

/** Distinct stems, in order of first appearance. */
export function stems(text: string): string[] {
  const seen = new Set<string>();
  for (const word of words(text)) {
    if ([...word].length < 2 || isStopWord(word)) continue;
    seen.add([...word].slice(0, 5).join(""));
  }
  return [...seen];
}
