import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

// espeak-ng's US English IPA to the recogniser's phone set (CMU ARPAbet), longest sound first.
const sounds: [string, string][] = [
  ["aɪ", "AY"],
  ["aʊ", "AW"],
  ["eɪ", "EY"],
  ["oʊ", "OW"],
  ["əʊ", "OW"],
  ["ɔɪ", "OY"],
  ["iə", "IY AH"],
  ["tʃ", "CH"],
  ["dʒ", "JH"],
  ["ɚ", "ER"],
  ["ɝ", "ER"],
  ["ɜ", "ER"],
  ["i", "IY"],
  ["ɪ", "IH"],
  ["ᵻ", "IH"],
  ["e", "EY"],
  ["ɛ", "EH"],
  ["æ", "AE"],
  ["a", "AA"],
  ["ɑ", "AA"],
  ["ɒ", "AA"],
  ["ɔ", "AO"],
  ["o", "OW"],
  ["ʊ", "UH"],
  ["u", "UW"],
  ["ʌ", "AH"],
  ["ə", "AH"],
  ["ɐ", "AH"],
  ["p", "P"],
  ["b", "B"],
  ["t", "T"],
  ["d", "D"],
  ["k", "K"],
  ["ɡ", "G"],
  ["g", "G"],
  ["f", "F"],
  ["v", "V"],
  ["θ", "TH"],
  ["ð", "DH"],
  ["s", "S"],
  ["z", "Z"],
  ["ʃ", "SH"],
  ["ʒ", "ZH"],
  ["h", "HH"],
  ["m", "M"],
  ["n", "N"],
  ["ŋ", "NG"],
  ["l", "L"],
  ["ɫ", "L"],
  ["ɹ", "R"],
  ["r", "R"],
  ["w", "W"],
  ["j", "Y"],
  ["ɾ", "T"],
  ["x", "K"],
];

/** One word's IPA as ARPAbet phones; marks it has no phone for (stress, length) are skipped. */
export function ipaToPhones(ipa: string): string {
  const phones: string[] = [];
  let at = 0;
  while (at < ipa.length) {
    const hit = sounds.find(([sound]) => ipa.startsWith(sound, at));
    if (hit) phones.push(hit[1]);
    at += hit ? hit[0].length : 1;
  }
  return phones.join(" ");
}

/** What espeak-ng says `word` sounds like, as IPA (one word a line in, one a line out). */
async function ipa(words: readonly string[]): Promise<string[]> {
  const { stdout } = await run("espeak-ng", ["-q", "--ipa", "-v", "en-us", words.join("\n")]);
  return stdout.trim().split(/\s+/);
}

/**
 * Pronunciations for `words` (lower-case letters), from espeak-ng. A word espeak splits in two
 * is asked again alone; one it cannot say is left out.
 */
export async function pronounce(words: readonly string[]): Promise<Map<string, string>> {
  const out = new Map<string, string>();
  if (!words.length) return out;
  const together = await ipa(words);
  const alone = together.length === words.length ? together : undefined;
  for (const [i, word] of words.entries()) {
    const said = alone?.[i] ?? (await ipa([word])).join("");
    const phones = ipaToPhones(said);
    if (phones) out.set(word, phones);
  }
  return out;
}
