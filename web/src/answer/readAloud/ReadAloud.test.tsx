import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { KEYS, LocalSettingsStore } from "../../bridge";
import type { AnswerRecord } from "../../live";
import { AnswerCard } from "../AnswerCard";
import { answerRecord } from "../testing/fixtures";
import type { SpeechLike, UtteranceLike } from "./reader";
import { isReadingAloud } from "./readingSignal";

afterEach(cleanup);

const voice = (name: string, lang: string) =>
  ({ name, lang, voiceURI: name, localService: true, default: false }) as SpeechSynthesisVoice;

function fakeSpeech(voices: SpeechSynthesisVoice[]) {
  const spoken: UtteranceLike[] = [];
  const speech: SpeechLike = {
    speak: (utterance) => spoken.push(utterance),
    cancel: vi.fn(),
    pause: vi.fn(),
    resume: vi.fn(),
    getVoices: () => voices,
    addEventListener: vi.fn(),
    removeEventListener: vi.fn(),
  };
  return { speech, spoken };
}

const createUtterance = (text: string): UtteranceLike => ({
  text,
  rate: 1,
  lang: "",
  voice: null,
  onend: null,
  onerror: null,
});

function renderCard(
  answer: AnswerRecord,
  speech: SpeechLike | null,
  store = new LocalSettingsStore(() => undefined),
) {
  render(
    <AnswerCard
      answer={answer}
      autoAnswer
      pinned={false}
      onPin={vi.fn()}
      rateAnswer={vi.fn(() => Promise.resolve())}
      turns={[]}
      speech={speech}
      createUtterance={createUtterance}
      store={store}
      copy={vi.fn(() => Promise.resolve())}
      language="hinglish"
    />,
  );
  return store;
}

const complete = answerRecord({
  answer: { direct_answer: "My expected CTC is ₹30 LPA", talking_points: ["Built the API"] },
});

describe("reading aloud on the card", () => {
  it.each([
    ["no speech in the web view", complete, false],
    ["a streaming answer", answerRecord({ status: "streaming", answer: complete.answer }), true],
    [
      "nothing to say",
      answerRecord({ answer: { direct_answer: "", code: { content: "x", language: "py" } } }),
      true,
    ],
  ])("is not offered for %s", (_, answer, withSpeech) => {
    renderCard(answer, withSpeech ? fakeSpeech([]).speech : null);
    expect(screen.queryByRole("button", { name: "Read aloud" })).not.toBeInTheDocument();
  });

  it("speaks the spoken form with the stored rate and the best voice, and controls the reading", async () => {
    const { speech, spoken } = fakeSpeech([
      voice("Microsoft Mark - English (United States)", "en-US"),
      voice("Microsoft Heera - English (India)", "en-IN"),
      voice("Microsoft Ravi - English (India)", "en-IN"),
    ]);
    const store = new LocalSettingsStore(() => undefined);
    store.setItem(KEYS.readAloudRate, "1.25");
    store.setItem(KEYS.readAloudVoice, "Microsoft Ravi - English (India)");
    renderCard(complete, speech, store);

    await userEvent.click(screen.getByRole("button", { name: "Read aloud" }));
    expect(spoken.map((u) => [u.text, u.rate, u.voice?.name])).toEqual([
      [
        "My expected C T C is 30 lakhs per annum. Built the A P I.",
        1.25,
        "Microsoft Ravi - English (India)",
      ],
    ]);
    expect(screen.getByText("Playing on your speakers. Mirel isn’t listening")).toBeInTheDocument();
    expect(screen.getByRole("combobox", { name: "Voice" })).toHaveDisplayValue(
      "Ravi - English (India)",
    );
    expect(isReadingAloud()).toBe(true);

    await userEvent.click(screen.getByRole("button", { name: "Pause" }));
    expect(screen.getByText("Paused. Listening again")).toBeInTheDocument();
    expect(isReadingAloud()).toBe(false);
    await userEvent.click(screen.getByRole("button", { name: "Resume" }));

    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Speed" }), "0.75");
    expect(store.getItem(KEYS.readAloudRate)).toBe("0.75");
    expect(spoken.at(-1)?.rate).toBe(0.75);

    await userEvent.click(screen.getByRole("button", { name: "Stop" }));
    expect(screen.queryByText(/Playing on your speakers/)).not.toBeInTheDocument();
    expect(isReadingAloud()).toBe(false);
  });

  it("stops reading when the card goes away", async () => {
    const { speech } = fakeSpeech([]);
    renderCard(complete, speech);
    await userEvent.click(screen.getByRole("button", { name: "Read aloud" }));
    expect(isReadingAloud()).toBe(true);
    cleanup();
    expect(isReadingAloud()).toBe(false);
  });
});
