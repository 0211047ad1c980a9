import { describe, expect, it } from "vitest";
import { LocalSettingsStore } from "../bridge";
import {
  DesktopPrefs,
  parseAlwaysOnTop,
  parseCloseAction,
  parseDesign,
  parseGlass,
  parsePanelMode,
  parsePrivacy,
  parseShortcutsEnabled,
  parseTheme,
} from "./preferences";

describe("reading stored preferences", () => {
  it.each([
    [
      "privacy, unset",
      parsePrivacy,
      null,
      { shield: false, hideFromTaskbar: false, chosen: false },
    ],
    [
      "privacy, only true counts",
      parsePrivacy,
      '{"shield":true,"hideFromTaskbar":"true","chosen":1}',
      { shield: true, hideFromTaskbar: false, chosen: false },
    ],
    [
      "privacy, broken JSON",
      parsePrivacy,
      "{",
      { shield: false, hideFromTaskbar: false, chosen: false },
    ],
    [
      "privacy, an array",
      parsePrivacy,
      "[true]",
      { shield: false, hideFromTaskbar: false, chosen: false },
    ],
    ["close action, unset", parseCloseAction, null, "ask"],
    ["close action, tray", parseCloseAction, "tray", "tray"],
    ["close action, quit", parseCloseAction, "quit", "quit"],
    ["close action, anything else", parseCloseAction, "Quit", "ask"],
    ["panel mode, unset", parsePanelMode, null, "compact"],
    ["panel mode, expanded", parsePanelMode, "expanded", "expanded"],
    ["panel mode, unknown", parsePanelMode, "huge", "compact"],
    ["always on top, unset", parseAlwaysOnTop, null, true],
    ["always on top, false", parseAlwaysOnTop, "false", false],
    ["always on top, anything else", parseAlwaysOnTop, "no", true],
    ["shortcuts enabled, unset", parseShortcutsEnabled, null, true],
    ["shortcuts enabled, false", parseShortcutsEnabled, "false", false],
    ["glass, unset", parseGlass, null, { opacity: 1, blur: false }],
    ["glass, clamped low", parseGlass, '{"opacity":0.1,"blur":true}', { opacity: 0.3, blur: true }],
    ["glass, clamped high", parseGlass, '{"opacity":4}', { opacity: 1, blur: false }],
    ["glass, opacity as text", parseGlass, '{"opacity":"0.5"}', { opacity: 1, blur: false }],
    ["theme, unset", parseTheme, null, "light"],
    ["theme, dark", parseTheme, "dark", "dark"],
    ["theme, system", parseTheme, "system", "system"],
    ["theme, unknown", parseTheme, "sepia", "light"],
    ["design, unset", parseDesign, null, { accent: "cobalt", textSize: "md", motion: null }],
    [
      "design, stored",
      parseDesign,
      '{"accent":"teal","textSize":"lg","motion":"off"}',
      { accent: "teal", textSize: "lg", motion: "off" },
    ],
    [
      "design, unknown values",
      parseDesign,
      '{"accent":"plaid","textSize":"xl","motion":"fast"}',
      { accent: "cobalt", textSize: "md", motion: null },
    ],
  ] as const)("%s", (_name, parse, stored, expected) => {
    expect((parse as (text: string | null) => unknown)(stored)).toEqual(expected);
  });

  it("writes what it reads back", () => {
    const prefs = new DesktopPrefs(new LocalSettingsStore(() => undefined));
    prefs.setPrivacy({ shield: true, hideFromTaskbar: false, chosen: true });
    prefs.setGlass({ opacity: 0.55, blur: true });
    prefs.setAlwaysOnTop(false);
    prefs.setDesign({ accent: "rose", textSize: "sm", motion: null });
    expect(prefs.privacy()).toEqual({ shield: true, hideFromTaskbar: false, chosen: true });
    expect(prefs.glass()).toEqual({ opacity: 0.55, blur: true });
    expect(prefs.alwaysOnTop()).toBe(false);
    expect(prefs.design()).toEqual({ accent: "rose", textSize: "sm", motion: null });
  });
});
