import { describe, expect, it } from "vitest";
import { chooseVoice, speechLanguage, voiceDisplayName, type VoiceLike } from "./voices";

const voice = (name: string, lang: string, localService = true): VoiceLike => ({
  name,
  lang,
  voiceURI: `uri:${name}`,
  localService,
});

describe("speech language", () => {
  it.each([
    ["hinglish", "anything", "en-IN"],
    ["auto", "東京で働いた", "ja"],
    ["auto", "मैंने काम किया", "hi"],
    ["auto", "Я работал", "ru"],
    ["auto", "I worked", "en"],
    [null, "I worked", "en"],
    ["es-ES", "Trabajé", "es-ES"],
  ])("%s with %s → %s", (language, text, expected) => {
    expect(speechLanguage(language, text)).toBe(expected);
  });
});

describe("voice choice", () => {
  const voices = [
    voice("Google Deutsch", "de-DE"),
    voice("Microsoft David - English (United States)", "en-US"),
    voice("Microsoft Heera - English (India)", "en-IN"),
    voice("Microsoft Ravi - English (India)", "en-IN"),
    voice("Microsoft Aria Online (Natural) - English (United States)", "en-US", false),
    voice("Microsoft Zira - English (United States)", "en-US"),
  ];

  it.each([
    [
      "local voices first, then a preferred name",
      voices,
      "en",
      null,
      "Microsoft David - English (United States)",
    ],
    [
      "a natural voice wins when it is local",
      voices.map((v) => ({ ...v, localService: true })),
      "en",
      null,
      "Microsoft Aria Online (Natural) - English (United States)",
    ],
    [
      "exact locale before language match",
      [voice("Mark", "en-US"), voice("David", "en-IN")],
      "en-IN",
      null,
      "David",
    ],
    [
      "a preferred name in the language beats an unnamed voice of the locale",
      [voice("Ravi", "en-IN"), voice("Zira", "en-US")],
      "en-IN",
      null,
      "Zira",
    ],
    [
      "the first voice of the locale when no name matches",
      [voice("Ravi", "en-IN"), voice("Kate", "en-GB")],
      "en-IN",
      null,
      "Ravi",
    ],
    [
      "a preferred name in the language when the locale has none",
      [voice("Heera", "en-IN"), voice("Zira", "en-US")],
      "en-GB",
      null,
      "Zira",
    ],
    ["the stored voice when it exists", voices, "en", "uri:Google Deutsch", "Google Deutsch"],
    ["a stored voice that is gone is skipped", voices, "de", "uri:Gone", "Google Deutsch"],
    [
      "underscore tags and no match fall back to the first",
      [voice("X", "fr_FR"), voice("Y", "fr-CA")],
      "ja",
      null,
      "X",
    ],
  ])("%s", (_, list, language, stored, expected) => {
    expect(chooseVoice(list, language, stored)?.name).toBe(expected);
  });

  it("has no voice without voices", () => {
    expect(chooseVoice([], "en", null)).toBeNull();
  });

  it("drops the vendor prefix from names", () => {
    expect(voiceDisplayName(voice("Microsoft Zira - English", "en-US"))).toBe("Zira - English");
  });
});
