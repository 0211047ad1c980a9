import { describe, expect, it } from "vitest";
import { applyHandMarks, computeCoverage, nextPointIndex, sentences } from "./coverage";
import { deriveKeyPoints, keyPointsFor } from "./derive";
import { stems, words } from "./words";

describe("key points from the answer text", () => {
  it.each([
    ["one paragraph has none", "I led the migration. It went well.", []],
    [
      "first sentences of each paragraph, connectives dropped",
      "So, I led the migration to Kubernetes. It took months.\n\nThen we cut costs by half!\n\n  \n\nFinally the team owned on-call: every week.",
      [
        "I led the migration to Kubernetes",
        "we cut costs by half",
        "the team owned on-call: every week",
      ],
    ],
    [
      "cut to seven words with an ellipsis, trailing punctuation dropped",
      "First I would profile the service, check the slow queries, and then fix them.\n\nNext, measure again —",
      ["I would profile the service, check the…", "measure again"],
    ],
    [
      "at most five paragraphs",
      ["One.", "Two.", "Three.", "Four.", "Five.", "Six."].join("\n\n"),
      ["One", "Two", "Three", "Four", "Five"],
    ],
  ])("%s", (_, text, expected) => {
    expect(deriveKeyPoints(text)).toEqual(expected);
  });

  it("prefers given points and derives only once complete", () => {
    const text = "A first point here.\n\nA second point there.";
    expect(keyPointsFor({ key_points: ["Given"], direct_answer: text }, false)).toEqual(["Given"]);
    expect(keyPointsFor({ direct_answer: text }, false)).toEqual([]);
    expect(keyPointsFor({ key_points: [], direct_answer: text }, true)).toEqual([
      "A first point here",
      "A second point there",
    ]);
  });
});

describe("words and stems", () => {
  it.each([
    [
      "Latin text keeps + and #",
      "Used C++ and C# at Acme-2024!",
      ["used", "c++", "and", "c#", "at", "acme", "2024"],
    ],
    ["Cyrillic", "Привет, мир", ["привет", "мир"]],
    ["Devanagari with marks", "मैंने टीम", ["मैंने", "टीम"]],
    ["CJK runs become pairs", "東京タワー に", ["東京", "京タ", "タワ", "ワー", "に"]],
    ["NFC", "cafe\u0301 и", ["café", "и"]],
  ])("%s", (_, text, expected) => {
    expect(words(text)).toEqual(expected);
  });

  it("drops stop words and short words, cuts to five characters, keeps one of each", () => {
    expect(stems("I really improved the deployment pipeline and improved it a lot")).toEqual([
      "impro",
      "deplo",
      "pipel",
    ]);
  });

  it("splits sentences at Western, Devanagari and CJK marks and line breaks", () => {
    expect(sentences("One. Two! Three?\nFour। 五。六？七！")).toEqual([
      "One",
      "Two",
      "Three",
      "Four",
      "五",
      "六",
      "七",
    ]);
  });
});

describe("coverage", () => {
  const answer =
    "I migrated our payments service to Kubernetes last year.\n\nWe reduced deployment time from hours to minutes.\n\nI also mentored two junior engineers on the team.";
  const points = deriveKeyPoints(answer);
  const cover = (spokenText: string, coveredBefore: number[] = []) =>
    computeCoverage({
      points,
      directAnswer: answer,
      spokenText,
      coveredBefore: new Set(coveredBefore),
    });

  it.each([
    ["nothing said", "", [false, false, false]],
    [
      "most words of the first point",
      "so I migrated the payments stuff to kubernetes",
      [true, false, false],
    ],
    ["one word is not enough", "kubernetes", [false, false, false]],
    [
      "words of the matched sentence",
      "deployments went from hours down to minutes after we reduced it",
      [false, true, false],
    ],
    [
      "the third point in other tenses",
      "mentoring junior engineers mattered to me",
      [false, false, true],
    ],
  ])("%s", (_, spoken, expected) => {
    expect(cover(spoken)).toEqual(expected);
  });

  it("is sticky: a point covered before stays covered", () => {
    expect(cover("", [1])).toEqual([false, true, false]);
  });

  it.each([
    ["PR", "I opened a pull request for it"],
    ["CI", "we set up continuous integration"],
    ["CD", "and continuous deployment"],
    ["API", "an application programming interface"],
    ["auth", "we added authorisation checks"],
    ["k8s", "everything ran on kubernetes"],
    ["SLA", "the service level agreement"],
  ])("%s counts when its expansion is said", (abbreviation, spoken) => {
    const result = computeCoverage({
      points: [abbreviation],
      directAnswer: abbreviation,
      spokenText: spoken,
      coveredBefore: new Set(),
    });
    expect(result).toEqual([true]);
  });

  it("a point unticked by hand stays unticked when its words are said again", () => {
    const said = "I migrated our payments service to Kubernetes";
    const marks = new Map([[0, false]]);
    const covered = applyHandMarks(cover(said, [0]), marks);
    expect(covered).toEqual([false, false, false]);
    expect(applyHandMarks(cover(`${said} again, migrated to Kubernetes`, [0]), marks)[0]).toBe(
      false,
    );
  });

  it.each([
    [[false, false, false], 0],
    [[true, false, false], 1],
    [[false, true, false], 2],
    [[false, false, true], 0],
    [[true, true, true], -1],
  ])("next point of %j is %i", (covered, expected) => {
    expect(nextPointIndex(covered)).toBe(expected);
  });
});
