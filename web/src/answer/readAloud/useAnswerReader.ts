// One reader for the card, the voices the system offers, and the user's rate and voice.
import { KEYS } from "../../bridge";
import { useEffect, useState, useSyncExternalStore } from "react";
import type { SettingsStore } from "../../bridge";
import { READ_ALOUD_RATES } from "../labels";
import { AnswerReader, type SpeechLike, type UtteranceLike } from "./reader";

/** The page's speech synthesis, when the web view has it. */
export function systemSpeech(): SpeechLike | null {
  if (typeof window === "undefined" || !("speechSynthesis" in window)) return null;
  if (typeof SpeechSynthesisUtterance === "undefined") return null;
  return window.speechSynthesis as unknown as SpeechLike;
}

function storedRate(store: SettingsStore): number {
  const rate = Number(store.getItem(KEYS.readAloudRate));
  return (READ_ALOUD_RATES as readonly number[]).includes(rate) ? rate : 1;
}

export function useAnswerReader(
  speech: SpeechLike | null,
  store: SettingsStore,
  createUtterance?: (text: string) => UtteranceLike,
) {
  const [reader] = useState(() => (speech ? new AnswerReader(speech, createUtterance) : null));
  const snapshot = useSyncExternalStore(
    reader?.subscribe ?? noSubscription,
    reader?.getSnapshot ?? idleSnapshot,
  );
  const [voices, setVoices] = useState<SpeechSynthesisVoice[]>(() => speech?.getVoices() ?? []);
  const [rate, setRateState] = useState(() => storedRate(store));
  const [voiceId, setVoiceId] = useState(() => store.getItem(KEYS.readAloudVoice));

  useEffect(() => {
    if (!speech) return;
    const refresh = () => setVoices(speech.getVoices());
    speech.addEventListener("voiceschanged", refresh);
    return () => speech.removeEventListener("voiceschanged", refresh);
  }, [speech]);

  useEffect(() => () => reader?.stop(), [reader]);

  const setRate = (next: number) => {
    setRateState(next);
    store.setItem(KEYS.readAloudRate, String(next));
    reader?.setRate(next);
  };
  const setVoice = (voice: SpeechSynthesisVoice) => {
    setVoiceId(voice.voiceURI);
    store.setItem(KEYS.readAloudVoice, voice.voiceURI);
    reader?.setVoice(voice);
  };

  return { reader, snapshot, voices, rate, voiceId, setRate, setVoice };
}

const noSubscription = () => () => {};
const IDLE = { status: "idle", key: null, chunkIndex: 0, chunkCount: 0 } as const;
const idleSnapshot = () => IDLE;
