import { beforeEach, describe, expect, it } from "vitest";
import { AnswerReader, type SpeechLike, type UtteranceLike } from "./reader";
import { isReadingAloud } from "./readingSignal";

class FakeSpeech implements SpeechLike {
  spoken: UtteranceLike[] = [];
  cancelled = 0;
  speak(utterance: UtteranceLike) {
    this.spoken.push(utterance);
  }
  cancel() {
    this.cancelled += 1;
    // Real engines report the cut-off utterance as interrupted.
    for (const utterance of this.spoken) {
      utterance.onerror?.({ error: "interrupted" } as SpeechSynthesisErrorEvent);
    }
  }
  pause() {}
  resume() {}
  getVoices() {
    return [];
  }
  addEventListener() {}
  removeEventListener() {}
  finish(index: number) {
    this.spoken[index]?.onend?.(new Event("end") as SpeechSynthesisEvent);
  }
}

const utterance = (text: string): UtteranceLike => ({
  text,
  rate: 1,
  lang: "",
  voice: null,
  onend: null,
  onerror: null,
});

describe("answer reader", () => {
  let speech: FakeSpeech;
  let reader: AnswerReader;
  beforeEach(() => {
    speech = new FakeSpeech();
    reader = new AnswerReader(speech, utterance);
  });

  const read = (chunks: string[], key = "a1") =>
    reader.read({ key, chunks, rate: 1.25, voice: null, lang: "en-IN" });

  it("speaks chunks one after another and signals while playing", () => {
    read(["One.", "Two.", "Three."]);
    expect(isReadingAloud()).toBe(true);
    speech.finish(0);
    speech.finish(1);
    expect(speech.spoken.map((u) => [u.text, u.rate, u.lang])).toEqual([
      ["One.", 1.25, "en-IN"],
      ["Two.", 1.25, "en-IN"],
      ["Three.", 1.25, "en-IN"],
    ]);
    expect(reader.getSnapshot()).toMatchObject({ status: "playing", chunkIndex: 2 });
    speech.finish(2);
    expect(reader.getSnapshot().status).toBe("idle");
    expect(isReadingAloud()).toBe(false);
  });

  it("a new reading cancels the old one and ignores its late events", () => {
    read(["Old one.", "Old two."], "old");
    read(["New."], "new");
    speech.finish(0);
    expect(speech.spoken.map((u) => u.text)).toEqual(["Old one.", "New."]);
    expect(reader.getSnapshot()).toMatchObject({ status: "playing", key: "new" });
  });

  it("pausing stops the signal; resuming restores it; stop ends the reading", () => {
    read(["One.", "Two."]);
    reader.pause();
    expect(reader.getSnapshot().status).toBe("paused");
    expect(isReadingAloud()).toBe(false);
    reader.resume();
    expect(isReadingAloud()).toBe(true);
    reader.stop();
    expect(reader.getSnapshot().status).toBe("idle");
    expect(isReadingAloud()).toBe(false);
    speech.finish(0);
    expect(speech.spoken).toHaveLength(1);
  });

  it("an engine error ends the reading", () => {
    read(["One.", "Two."]);
    speech.spoken[0]?.onerror?.({ error: "synthesis-failed" } as SpeechSynthesisErrorEvent);
    expect(reader.getSnapshot().status).toBe("idle");
    expect(isReadingAloud()).toBe(false);
  });

  it("a new rate restarts the current chunk at that rate", () => {
    read(["One.", "Two."]);
    speech.finish(0);
    reader.setRate(0.75);
    expect(speech.spoken.map((u) => [u.text, u.rate])).toEqual([
      ["One.", 1.25],
      ["Two.", 1.25],
      ["Two.", 0.75],
    ]);
  });
});
