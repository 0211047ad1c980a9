// The answer choices of the setup screen, each stored as it changes: languages, the answer
// shape, waiting, thinking and experience level.
import { useState } from "react";
import type { SettingsStore } from "../bridge";
import { PREFERENCE_KEYS, rememberedSettings } from "../live/preferences";
import { ANSWER_SHAPE_KEY, readAnswerShape, type AnswerShape } from "./answerShape";
import {
  answerLanguageOptions,
  LANGUAGE_KEYS,
  rememberedAnswerLanguage,
  rememberedLiveLanguage,
  type Language,
} from "./languages";

export interface AnswerPrefs {
  language: string;
  answerLanguage: string;
  shape: AnswerShape;
  timing: string;
  thinking: string;
  experience: string;
  setLanguage: (code: string) => void;
  setAnswerLanguage: (code: string) => void;
  /** Both languages at once (a saved setup); ones no longer offered are left as they are. */
  applyLanguages: (live: string, answer: string) => void;
  setShape: (patch: Partial<AnswerShape>) => void;
  setTiming: (value: string) => void;
  setThinking: (value: string) => void;
  setExperience: (value: string) => void;
}

export function useAnswerPrefs(store: SettingsStore, offered: readonly Language[]): AnswerPrefs {
  const [language, setLanguageState] = useState(() => rememberedLiveLanguage(store, offered));
  const [answerLanguage, setAnswerState] = useState(() =>
    rememberedAnswerLanguage(store, rememberedLiveLanguage(store, offered), offered),
  );
  const [shape, setShapeState] = useState(() => readAnswerShape(store));
  const remembered = rememberedSettings(store);
  const [timing, setTimingState] = useState(remembered.response_timing ?? "balanced");
  const [thinking, setThinkingState] = useState(remembered.thinking ?? "off");
  const [experience, setExperienceState] = useState(
    () => store.getItem(PREFERENCE_KEYS.experience) ?? "auto",
  );

  const storeAnswerLanguage = (code: string) => {
    setAnswerState(code);
    if (code) store.setItem(LANGUAGE_KEYS.answer, code);
    else store.removeItem(LANGUAGE_KEYS.answer);
  };

  return {
    language,
    answerLanguage,
    shape,
    timing,
    thinking,
    experience,
    setLanguage: (code) => {
      if (!offered.some((l) => l.code === code)) return;
      setLanguageState(code);
      store.setItem(LANGUAGE_KEYS.live, code);
      // The interview language as the answer language means "the same".
      if (answerLanguage === code) storeAnswerLanguage("");
    },
    setAnswerLanguage: (code) => storeAnswerLanguage(code === language ? "" : code),
    applyLanguages: (live, answer) => {
      if (!offered.some((l) => l.code === live)) return;
      setLanguageState(live);
      store.setItem(LANGUAGE_KEYS.live, live);
      const valid = answerLanguageOptions(live, offered).some((o) => o.code === answer);
      storeAnswerLanguage(valid && answer !== live ? answer : "");
    },
    setShape: (patch) => {
      const next = { ...shape, ...patch };
      setShapeState(next);
      store.setItem(ANSWER_SHAPE_KEY, JSON.stringify(next));
    },
    setTiming: (value) => {
      setTimingState(value as typeof timing);
      store.setItem(PREFERENCE_KEYS.responseTiming, value);
    },
    setThinking: (value) => {
      setThinkingState(value as typeof thinking);
      store.setItem(PREFERENCE_KEYS.thinking, value);
    },
    setExperience: (value) => {
      setExperienceState(value);
      if (value === "auto") store.removeItem(PREFERENCE_KEYS.experience);
      else store.setItem(PREFERENCE_KEYS.experience, value);
    },
  };
}
