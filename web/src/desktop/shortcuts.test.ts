import { describe, expect, it } from "vitest";
import {
  DEFAULT_SHORTCUTS,
  acceleratorFromKeyPress,
  displayAccelerator,
  duplicatedActions,
  overridesOf,
  readShortcuts,
  type KeyPress,
} from "./shortcuts";

describe("reading stored shortcuts", () => {
  it.each([
    ["nothing stored", null, {}],
    ["broken JSON", "{oops", {}],
    [
      "an override",
      '{"answer":"CommandOrControl+Shift+A"}',
      { answer: "CommandOrControl+Shift+A" },
    ],
    ["an unknown action", '{"dance":"CommandOrControl+D"}', {}],
    [
      "an earlier default gives way to today's",
      '{"answer":"CommandOrControl+Shift+Enter","togglePause":"CommandOrControl+Alt+P"}',
      {},
    ],
    [
      "an earlier default stays when today's default is taken",
      '{"answer":"CommandOrControl+Shift+Enter","copyAnswer":"CommandOrControl+Alt+Space"}',
      { answer: "CommandOrControl+Shift+Enter", copyAnswer: "CommandOrControl+Alt+Space" },
    ],
  ])("%s", (_name, stored, overrides) => {
    expect(readShortcuts(stored)).toEqual({ ...DEFAULT_SHORTCUTS, ...overrides });
  });

  it("stores only what differs from the defaults", () => {
    const map = { ...DEFAULT_SHORTCUTS, answer: "CommandOrControl+Shift+A" };
    expect(overridesOf(map)).toEqual({ answer: "CommandOrControl+Shift+A" });
    expect(overridesOf(DEFAULT_SHORTCUTS)).toEqual({});
  });

  it("marks both actions that share an accelerator", () => {
    const map = { ...DEFAULT_SHORTCUTS, answer: "CommandOrControl+Shift+1" };
    expect([...duplicatedActions(map)].sort()).toEqual(["answer", "toggleWindow"]);
    expect(duplicatedActions(DEFAULT_SHORTCUTS).size).toBe(0);
  });
});

describe("showing an accelerator", () => {
  it.each([
    ["CommandOrControl+Shift+1", "Ctrl+Shift+1"],
    ["CommandOrControl+Alt+PageUp", "Ctrl+Alt+PgUp"],
    ["CommandOrControl+Alt+PageDown", "Ctrl+Alt+PgDn"],
    ["CommandOrControl+Alt+Up", "Ctrl+Alt+↑"],
    ["Alt+Left", "Alt+←"],
    ["CommandOrControl+Right", "Ctrl+→"],
    ["CommandOrControl+Shift+Down", "Ctrl+Shift+↓"],
    ["CommandOrControl+Shift++", "Ctrl+Shift++"],
  ])("%s reads %s", (accelerator, shown) => {
    expect(displayAccelerator(accelerator)).toBe(shown);
  });
});

describe("recording a key press", () => {
  const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
    key,
    code,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    shiftKey: false,
    ...mods,
  });
  it.each([
    ["Control alone", press("Control", "ControlLeft", { ctrlKey: true }), null],
    ["Shift alone", press("Shift", "ShiftLeft", { shiftKey: true }), null],
    ["a key without modifier", press("a", "KeyA"), null],
    [
      "Ctrl+Shift+digit (the shifted character)",
      press("!", "Digit1", { ctrlKey: true, shiftKey: true }),
      "CommandOrControl+Shift+1",
    ],
    ["Meta counts as Control", press("k", "KeyK", { metaKey: true }), "CommandOrControl+K"],
    [
      "modifier order",
      press("x", "KeyX", { shiftKey: true, altKey: true, ctrlKey: true }),
      "CommandOrControl+Alt+Shift+X",
    ],
    [
      "arrows",
      press("ArrowUp", "ArrowUp", { ctrlKey: true, altKey: true }),
      "CommandOrControl+Alt+Up",
    ],
    ["space", press(" ", "Space", { ctrlKey: true, altKey: true }), "CommandOrControl+Alt+Space"],
    ["a character key", press(",", "Comma", { ctrlKey: true }), "CommandOrControl+,"],
    ["a letter from another layout", press("ф", "KeyA", { ctrlKey: true }), "CommandOrControl+A"],
    ["a named key", press("PageDown", "PageDown", { altKey: true }), "Alt+PageDown"],
    ["a function key", press("F5", "F5", { ctrlKey: true }), "CommandOrControl+F5"],
  ])("%s", (_name, keyPress, expected) => {
    expect(acceleratorFromKeyPress(keyPress)).toBe(expected);
  });
});
