import { describe, expect, it } from "vitest";
import { KEYS, LocalSettingsStore } from "../bridge";
import { readTeleprompter, TELEPROMPTER_DEFAULTS } from "./teleprompter";

describe("the reading view's stored settings", () => {
  it.each([
    ["nothing stored", null, TELEPROMPTER_DEFAULTS],
    ["invalid JSON", "{", TELEPROMPTER_DEFAULTS],
    ["JSON null", "null", TELEPROMPTER_DEFAULTS],
    ["in range", '{"fontSize":30,"width":60,"speed":12}', { fontSize: 30, width: 60, speed: 12 }],
    [
      "below every range",
      '{"fontSize":2,"width":0,"speed":-4}',
      { fontSize: 18, width: 40, speed: 5 },
    ],
    [
      "above every range",
      '{"fontSize":99,"width":400,"speed":81}',
      { fontSize: 48, width: 100, speed: 80 },
    ],
    [
      "wrong types fall back one by one",
      '{"fontSize":"40","width":55}',
      { fontSize: 28, width: 55, speed: 20 },
    ],
  ])("%s", (_name, stored, expected) => {
    const store = new LocalSettingsStore(() => undefined);
    if (stored !== null) store.setItem(KEYS.teleprompter, stored);
    expect(readTeleprompter(store)).toEqual(expected);
  });
});
