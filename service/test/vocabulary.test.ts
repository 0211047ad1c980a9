import fs from "node:fs";
import { describe, expect, it } from "vitest";
import { ipaToPhones } from "../src/speech/pronounce.js";
import { sessionTerms, writeVocabulary } from "../src/speech/vocabulary.js";
import { recognise, silence, synthesize, wordErrorRate } from "./helpers/speech.js";

describe("interview vocabulary", () => {
  it.each([
    ["kjˈuːbɚnˌiːts", "K Y UW B ER N IY T S"],
    ["tʃˈɛk", "CH EH K"],
    ["dʒˈɑːb", "JH AA B"],
    ["ɹˈɛzuːmˌeɪ", "R EH Z UW M EY"],
    ["mˌaɪkɹoʊsˈɜːvɪsᵻz", "M AY K R OW S ER V IH S IH Z"],
  ])("says %s in the recogniser's phones: %s", (ipa, phones) => {
    expect(ipaToPhones(ipa)).toBe(phones);
  });

  it("lists the session's words the dictionary lacks, with espeak-ng's pronunciation", async () => {
    const terms = sessionTerms(["Platform engineer, Python and Kubernetes", 42]);
    expect(terms).toEqual(expect.arrayContaining(["scrum", "platform", "python", "kubernetes"]));
    const vocabulary = (await writeVocabulary(terms))!;
    const lines = fs.readFileSync(vocabulary.file, "utf8").trim().split("\n");
    expect(lines).toContain("kubernetes K Y UW B ER N IY T S");
    expect(lines.map((l) => l.split(" ")[0])).not.toContain("python");
    expect(vocabulary.words).toBe(lines.length);
    await vocabulary.dispose();
    expect(fs.existsSync(vocabulary.file)).toBe(false);
  });

  it("lowers the word error rate on questions that use the session's terms", async () => {
    const questions = [
      "How would you deploy microservices on Kubernetes?",
      "Why would you pick Postgres over a document store?",
      "What did onboarding look like in your last role?",
    ];
    const vocabulary = (await writeVocabulary(sessionTerms(questions)))!;
    const pcm = Buffer.concat(questions.flatMap((q) => [synthesize(q), silence(1500)]));
    const plain = await recognise(pcm);
    const helped = await recognise(pcm, ["--words", vocabulary.file]);
    await vocabulary.dispose();
    const said = questions.join(" ");
    const before = wordErrorRate(said, plain.heard);
    const after = wordErrorRate(said, helped.heard);
    console.log(
      `word error rate without the session's terms ${before.toFixed(2)}, with ${after.toFixed(2)}`,
    );
    expect(after, helped.heard).toBeLessThan(before);
    expect(helped.heard).toMatch(/microservices.*kubernetes.*postgres.*onboarding/);
  });
});
