import { describe, expect, it } from "vitest";
import { chunkText, MAX_CHUNK } from "./chunks";
import { readableText } from "./readableText";
import { spokenForm } from "./spokenForm";

describe("spoken form", () => {
  it.each([
    ["₹12 LPA", "12 lakhs per annum"],
    ["Rs. 8 lakh", "8 lakh rupees"],
    ["INR 2 crore", "2 crore rupees"],
    ["₹50k", "50 thousand rupees"],
    ["₹1,50,000", "150000 rupees"],
    ["rs 15L", "15 lakh rupees"],
    ["25 LPA", "25 lakhs per annum"],
    ["$120k", "120 thousand dollars"],
    ["$2.5M", "2.5 million dollars"],
    ["$3bn", "3 billion dollars"],
    ["$40", "40 dollars"],
    ["$5 million", "5 million dollars"],
    ["40%", "40 percent"],
    ["3-5 years", "3 to 5 years"],
    ["10–20 ms", "10 to 20 ms"],
    ["fast — and cheap", "fast, and cheap"],
    ["well-known", "well-known"],
    ["R & D", "R and D"],
    ["API", "A P I"],
    ["APIs", "A P Is"],
    ["AWS and GCP", "A W S and G C P"],
    ["OK SO NOT THE NASA NATO SCRUM AM PM", "OK SO NOT THE NASA NATO SCRUM AM PM"],
    ["I think A is fine", "I think A is fine"],
    ["SQL and NoSQL", "sequel and no sequel"],
    ["JSON over HTTP", "jason over H T T P"],
    ["C++ or C# or .NET", "C plus plus or C sharp or dot net"],
    ["CI/CD with OAuth on iOS", "C I C D with oh auth on eye O S"],
    ["e.g. this, i.e. that, etc.", "for example this, that is that, et cetera"],
    ["React vs Vue", "React versus Vue"],
    ["a TOOLONGWORD stays", "a TOOLONGWORD stays"],
  ])("%s → %s", (written, spoken) => {
    expect(spokenForm(written)).toBe(spoken);
  });

  it.each([
    [
      "links",
      "See [the docs](https://x.io/a) or https://example.com/page.",
      "See the docs or the link.",
    ],
    [
      "emphasis and headings",
      "## Plan\n**Bold** and *soft* and _light_ snake_case_name",
      "Plan. Bold and soft and light snake_case_name",
    ],
    ["bullets and line breaks", "First:\n- one\n- two.\n* three", "First: one. two. three"],
  ])("markdown: %s", (_, written, spoken) => {
    expect(spokenForm(written)).toBe(spoken);
  });
});

describe("text read aloud", () => {
  it("takes the answer and talking points, without fill-ins or backticks, each ending a sentence", () => {
    expect(
      readableText("I led a team of [team size] using `git`  rebase", [
        "Ship small",
        "Measure!",
        "  ",
      ]),
    ).toBe("I led a team of … using git rebase. Ship small. Measure!");
  });
});

describe("chunks", () => {
  it("gathers whole sentences up to the limit", () => {
    const sentence = `${"a".repeat(99)}.`;
    expect(chunkText(`${sentence} ${sentence} ${sentence}`)).toEqual([
      `${sentence} ${sentence}`,
      sentence,
    ]);
  });

  it("keeps decimals and closing quotes with their sentence", () => {
    expect(chunkText('It took 3.5 days. He said "done." Then (we shipped!) ok')).toEqual([
      'It took 3.5 days. He said "done." Then (we shipped!) ok',
    ]);
  });

  it("cuts a long sentence at spaces", () => {
    const long = Array.from({ length: 100 }, (_, i) => `word${i}`).join(" ");
    const chunks = chunkText(`Short one. ${long}.`);
    expect(chunks[0]).toBe("Short one.");
    expect(chunks.slice(1).join(" ")).toBe(`${long}.`);
    expect(chunks.every((chunk) => chunk.length <= MAX_CHUNK)).toBe(true);
  });

  it("hard-cuts a single word longer than the limit", () => {
    const chunks = chunkText("x".repeat(500));
    expect(chunks.map((chunk) => chunk.length)).toEqual([220, 220, 60]);
  });
});
