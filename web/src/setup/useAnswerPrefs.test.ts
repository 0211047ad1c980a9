import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { LocalSettingsStore } from "../bridge/settingsStore";
import { offeredLanguages } from "./languages";
import { useAnswerPrefs } from "./useAnswerPrefs";

const setup = (stored: Record<string, string> = {}) => {
  const store = new LocalSettingsStore(() => undefined);
  for (const [key, value] of Object.entries(stored)) store.setItem(key, value);
  const offered = offeredLanguages(["en", "auto", "de"]);
  const hook = renderHook(() => useAnswerPrefs(store, offered));
  return { store, hook };
};

describe("remembered answer choices", () => {
  it("starts from the stored choices, falling back field by field", () => {
    const { hook } = setup({
      "mirel.answerShape": JSON.stringify({ length: "short", style: "loud", autoAnswer: false }),
      "mirel.liveLanguage": "de",
      "mirel.answerLanguage": "en",
    });
    expect(hook.result.current).toMatchObject({
      shape: { length: "short", style: "natural", autoAnswer: false },
      language: "de",
      answerLanguage: "en",
    });
  });

  it("stores every change; the interview language as the answer language means the same", () => {
    const { store, hook } = setup();
    act(() => hook.result.current.setShape({ style: "story" }));
    expect(JSON.parse(store.getItem("mirel.answerShape")!)).toEqual({
      length: "auto",
      style: "story",
      autoAnswer: true,
    });
    act(() => hook.result.current.setAnswerLanguage("de"));
    expect(store.getItem("mirel.answerLanguage")).toBe("de");
    act(() => hook.result.current.setLanguage("de"));
    expect(store.getItem("mirel.liveLanguage")).toBe("de");
    expect(hook.result.current.answerLanguage).toBe("");
    expect(store.getItem("mirel.answerLanguage")).toBeNull();
    act(() => hook.result.current.setAnswerLanguage("de"));
    expect(store.getItem("mirel.answerLanguage")).toBeNull();
    act(() => hook.result.current.setLanguage("fr"));
    expect(hook.result.current.language).toBe("de");
  });

  it("applies a saved setup's languages only when they are still offered", () => {
    const { store, hook } = setup();
    act(() => hook.result.current.applyLanguages("auto", "de"));
    expect(hook.result.current).toMatchObject({ language: "auto", answerLanguage: "de" });
    act(() => hook.result.current.applyLanguages("ja", "en"));
    expect(hook.result.current.language).toBe("auto");
    act(() => hook.result.current.applyLanguages("de", "de"));
    expect(hook.result.current).toMatchObject({ language: "de", answerLanguage: "" });
    expect(store.getItem("mirel.answerLanguage")).toBeNull();
  });
});
