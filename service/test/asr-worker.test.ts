import { describe, expect, it } from "vitest";
import { librivox, recognise, silence, synthesize, tone, wordErrorRate } from "./helpers/speech.js";

describe("the mirel-asr worker", () => {
  it("writes down recorded speech: the LibriVox utterances Debian ships", async () => {
    const utterances = librivox();
    const pcm = Buffer.concat(utterances.flatMap((u) => [u.pcm, silence(1000)]));
    const { code, lines, finals, heard } = await recognise(pcm);
    expect(code).toBe(0);
    expect(lines[0]).toEqual({ type: "ready" });
    const wer = wordErrorRate(utterances.map((u) => u.words).join(" "), heard);
    expect(wer, heard).toBeLessThan(0.35);
    // Finals follow one another in the stream, each closed after its words.
    const times = finals.flatMap((f) => (f.type === "final" ? [f.start_ms, f.end_ms] : []));
    expect(times).toEqual([...times].sort((a, b) => a - b));
    expect(times.at(-1)).toBeLessThanOrEqual(pcm.length / 32);
  });

  it.each([
    "Tell me about a time you had to deal with a difficult customer.",
    "Why do you want to work for our company?",
    "What is the difference between a process and a thread?",
  ])("writes down a synthesised question: %s", async (question) => {
    const { lines, heard } = await recognise(
      Buffer.concat([silence(500), synthesize(question), silence(1500)]),
    );
    expect(wordErrorRate(question, heard), heard).toBeLessThan(0.35);
    // The words so far come first, revised as the audio arrives, then the utterance.
    const kinds = lines.map((l) => l.type);
    expect(kinds.indexOf("partial")).toBeGreaterThan(0);
    expect(kinds.indexOf("partial")).toBeLessThan(kinds.indexOf("final"));
  });

  it.each([
    ["silence", silence(5000)],
    ["a steady tone", Buffer.concat([silence(500), tone(3000), silence(1500)])],
  ])("hears no words in %s", async (_name, pcm) => {
    const { code, lines } = await recognise(pcm);
    expect(code).toBe(0);
    expect(lines).toEqual([{ type: "ready" }]);
  });

  it("says what is wrong when its model is missing, and exits 1", async () => {
    const { code, lines } = await recognise(silence(100), ["--model", "/nonexistent/en-us"]);
    expect(code).toBe(1);
    expect(lines).toEqual([
      {
        type: "error",
        message: "The US English speech model could not be loaded from /nonexistent/en-us.",
      },
    ]);
  });
});
