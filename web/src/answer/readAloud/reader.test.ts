import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AnswerReader, READING_WATCHDOG_MS, type SpeechLike, type UtteranceLike } from "./reader";
import { isReadingAloud } from "./readingSignal";

/** Models the engine's own flags as WebKitGTK keeps them: a cancel empties the queue but leaves
 * a pause in place, `resume` with nothing queued changes nothing, and (as in Chromium) an
 * utterance queued while paused waits for `resume`. */
class FakeSpeech implements SpeechLike {
  spoken: UtteranceLike[] = [];
  cancelled = 0;
  paused = false;
  speaking = false;
  pending = false;
  speak(utterance: UtteranceLike) {
    this.spoken.push(utterance);
    if (this.paused) this.pending = true;
    else this.speaking = true;
  }
  cancel() {
    this.cancelled += 1;
    this.speaking = false;
    this.pending = false;
    // Real engines report the cut-off utterance as interrupted.
    for (const utterance of this.spoken) {
      utterance.onerror?.({ error: "interrupted" } as SpeechSynthesisErrorEvent);
    }
  }
  pause() {
    this.paused = true;
  }
  resume() {
    if (!this.speaking && !this.pending) return;
    this.paused = false;
    if (this.pending) [this.pending, this.speaking] = [false, true];
  }
  /** The engine drops what it was saying without telling anyone. */
  goQuiet() {
    this.speaking = false;
    this.pending = false;
  }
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

  it("stop after pause leaves the engine unpaused, so the next reading is heard", () => {
    read(["One.", "Two."]);
    reader.pause();
    reader.stop();
    expect(speech.paused).toBe(false);
    read(["Again."], "a2");
    expect(speech.speaking).toBe(true);
    expect(speech.pending).toBe(false);
    expect(isReadingAloud()).toBe(true);
  });

  describe("the watchdog on the engine's own state", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => {
      reader.stop();
      vi.useRealTimers();
    });

    it.each([
      ["the engine drops the utterance silently", (s: FakeSpeech) => s.goQuiet()],
      ["the engine is left paused under a playing reading", (s: FakeSpeech) => s.pause()],
    ])("%s: the reading ends and forwarding reopens", (_name, fault) => {
      const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
      read(["One.", "Two."]);
      fault(speech);
      vi.advanceTimersByTime(READING_WATCHDOG_MS * 4);
      expect(reader.getSnapshot().status).toBe("idle");
      expect(isReadingAloud()).toBe(false);
      expect(warn).toHaveBeenCalled();
      warn.mockRestore();
    });

    it("leaves a long utterance alone while the engine speaks, and a paused reading alone", () => {
      read(["One.", "Two."]);
      vi.advanceTimersByTime(READING_WATCHDOG_MS * 30);
      expect(reader.getSnapshot().status).toBe("playing");
      reader.pause();
      vi.advanceTimersByTime(READING_WATCHDOG_MS * 30);
      expect(reader.getSnapshot().status).toBe("paused");
      reader.resume();
      expect(isReadingAloud()).toBe(true);
    });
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
