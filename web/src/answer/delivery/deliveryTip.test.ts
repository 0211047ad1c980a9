import { describe, expect, it } from "vitest";
import type { TurnLike } from "../turns";
import { deliveryTip } from "./deliveryTip";

const you = (text: string, start: number, end: number, echo = false): TurnLike => ({
  speaker: "candidate",
  text,
  start_ms: start,
  end_ms: end,
  echo,
});
const interviewer = (text: string, start: number): TurnLike => ({
  speaker: "interviewer",
  text,
  start_ms: start,
  end_ms: start + 1000,
});
const wordsOf = (n: number) => Array.from({ length: n }, () => "word").join(" ");

describe("delivery tips", () => {
  it.each([
    ["no speech", [], null],
    [
      "two minutes of talking",
      [you(wordsOf(200), 0, 60_000), you(wordsOf(100), 60_000, 120_000)],
      "Talking for 2:00: land your point and stop",
    ],
    [
      "longer still",
      [you(wordsOf(10), 5_000, 190_500)],
      "Talking for 3:05: land your point and stop",
    ],
    [
      "fast for 20 s",
      [you(wordsOf(60), 0, 20_000)],
      "Speaking fast, about 180 words a minute: slow down a little",
    ],
    ["fast but too short to judge", [you(wordsOf(60), 0, 19_999)], null],
    ["175 a minute is fine", [you(wordsOf(70), 0, 24_000)], null],
    [
      "fillers",
      [you("um so uh I think, you know, basically ummm it works", 0, 30_000)],
      '5 filler words in this answer: pause instead of "um"',
    ],
    ["few fillers per minute", [you(`um uh erm uhm hmm ${wordsOf(40)}`, 0, 60_000)], null],
    [
      "fillers inside words do not count",
      [you("umbrella uhuru basicallyx hmm um uh erm", 0, 10_000)],
      null,
    ],
    [
      "only since the interviewer last spoke",
      [
        you(wordsOf(400), 0, 130_000),
        interviewer("Why?", 131_000),
        you(wordsOf(5), 133_000, 136_000),
      ],
      null,
    ],
    ["echoes are not the user", [you(wordsOf(400), 0, 130_000, true)], null],
    ["a turn without times gives no span", [{ speaker: "candidate", text: wordsOf(300) }], null],
  ])("%s", (_, turns, expected) => {
    expect(deliveryTip(turns)).toBe(expected);
  });
});
