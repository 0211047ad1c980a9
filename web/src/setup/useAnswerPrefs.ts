// The answer choices of the setup screen, each stored as it changes: languages, the answer
// shape, waiting, thinking and experience level.
import { KEYS } from "../bridge";
import { useState } from "react";
import type { SettingsStore } from "../bridge";
import { rememberedSettings } from "../live/preferences";
import { readAnswerShape, type AnswerShape } from "./answerShape";
import {
  answerLanguageOptions,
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
  const [experience, setExperienceState] = useState(() => store.getItem(KEYS.experience) ?? "auto");

  const storeAnswerLanguage = (code: string) => {
    setAnswerState(code);
    if (code) store.setItem(KEYS.answerLanguage, code);
    else store.removeItem(KEYS.answerLanguage);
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
      store.setItem(KEYS.liveLanguage, code);
      // The interview language as the answer language means "the same".
      if (answerLanguage === code) storeAnswerLanguage("");
    },
    setAnswerLanguage: (code) => storeAnswerLanguage(code === language ? "" : code),
    applyLanguages: (live, answer) => {
      if (!offered.some((l) => l.code === live)) return;
      setLanguageState(live);
      store.setItem(KEYS.liveLanguage, live);
      const valid = answerLanguageOptions(live, offered).some((o) => o.code === answer);
      storeAnswerLanguage(valid && answer !== live ? answer : "");
    },
    setShape: (patch) => {
      const next = { ...shape, ...patch };
      setShapeState(next);
      store.setItem(KEYS.answerShape, JSON.stringify(next));
    },
    setTiming: (value) => {
      setTimingState(value as typeof timing);
      store.setItem(KEYS.responseTiming, value);
    },
    setThinking: (value) => {
      setThinkingState(value as typeof thinking);
      store.setItem(KEYS.thinking, value);
    },
    setExperience: (value) => {
      setExperienceState(value);
      if (value === "auto") store.removeItem(KEYS.experience);
      else store.setItem(KEYS.experience, value);
    },
  };
}
