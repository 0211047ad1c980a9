import { describe, expect, it, vi } from "vitest";
import { KEYS, LocalSettingsStore } from "../bridge";
import { bindingText, DEFAULT_HOTKEYS, matchHotkey, readHotkeys, type KeyPress } from "./hotkeys";
import { handleHotkey, type HotkeyHandlers } from "./useHotkeys";

function storeWith(value: string | null) {
  const store = new LocalSettingsStore(() => undefined);
  if (value !== null) store.setItem(KEYS.hotkeys, value);
  return store;
}

const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

describe("reading the in-window hotkeys", () => {
  it.each([
    ["nothing stored", null, DEFAULT_HOTKEYS],
    ["invalid JSON", "{nope", DEFAULT_HOTKEYS],
    ["a JSON list", '["Mod+J"]', DEFAULT_HOTKEYS],
    [
      "an override merged over the defaults, odd entries ignored",
      JSON.stringify({ answer: "Mod+J", clear: 5, unknown: "Mod+U", prevAnswer: " " }),
      { ...DEFAULT_HOTKEYS, answer: "Mod+J" },
    ],
  ])("%s", (_name, stored, expected) => {
    expect(readHotkeys(storeWith(stored))).toEqual(expected);
  });
});

describe("matching a key press", () => {
  it.each([
    ["Ctrl+Enter answers", press("Enter", { ctrlKey: true }), false, "answer"],
    ["Command+Enter answers on a Mac", press("Enter", { metaKey: true }), true, "answer"],
    ["Control+Enter does not answer on a Mac", press("Enter", { ctrlKey: true }), true, null],
    [
      "Ctrl+Shift+S screenshots",
      press("S", { ctrlKey: true, shiftKey: true }),
      false,
      "screenshot",
    ],
    ["Ctrl+S alone is nothing", press("s", { ctrlKey: true }), false, null],
    ["Ctrl+Shift+C clears", press("c", { ctrlKey: true, shiftKey: true }), false, "clear"],
    ["Alt+Left steps back", press("ArrowLeft", { altKey: true }), false, "prevAnswer"],
    [
      "Ctrl+Alt+Left is not Alt+Left",
      press("ArrowLeft", { altKey: true, ctrlKey: true }),
      false,
      null,
    ],
  ] as const)("%s", (_name, key, mac, action) => {
    expect(matchHotkey(DEFAULT_HOTKEYS, key, mac)).toBe(action);
  });

  it("reads binding words in any case and spacing", () => {
    const hotkeys = { ...DEFAULT_HOTKEYS, answer: " CMD + option +  shift+ j " };
    expect(
      matchHotkey(hotkeys, press("J", { ctrlKey: true, altKey: true, shiftKey: true }), false),
    ).toBe("answer");
  });
});

describe("showing a binding", () => {
  it.each([
    ["Mod+Enter", false, "Ctrl+Enter"],
    ["Mod+Enter", true, "⌘ ↩"],
    ["Mod+Shift+S", false, "Ctrl+Shift+S"],
    ["Mod+Shift+S", true, "⌘ ⇧ S"],
    ["Alt+ArrowLeft", false, "Alt+←"],
    ["Alt+ArrowRight", true, "⌥ →"],
    ["Mod+Escape", false, "Ctrl+Esc"],
    ["Mod+Alt+PageDown", false, "Ctrl+Alt+PgDn"],
    ["shift+tab", false, "Shift+Tab"],
  ] as const)("%s on %s reads %s", (binding, mac, text) => {
    expect(bindingText(binding, mac)).toBe(text);
  });
});

describe("handling a key press", () => {
  const handlers = () =>
    Object.fromEntries(Object.keys(DEFAULT_HOTKEYS).map((a) => [a, vi.fn()])) as unknown as Record<
      keyof HotkeyHandlers,
      ReturnType<typeof vi.fn>
    >;

  function fire(target: HTMLElement, init: KeyboardEventInit) {
    const run = handlers();
    const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
    Object.defineProperty(event, "target", { value: target });
    handleHotkey(event, DEFAULT_HOTKEYS, run as unknown as HotkeyHandlers, false);
    return { run, prevented: event.defaultPrevented };
  }

  it("leaves Alt+Left to a text field but keeps the web view from navigating", () => {
    const input = document.createElement("textarea");
    const { run, prevented } = fire(input, { key: "ArrowLeft", altKey: true });
    expect(run.prevAnswer).not.toHaveBeenCalled();
    expect(prevented).toBe(true);
  });

  it("answers on Ctrl+Enter even in the chat input", () => {
    const input = document.createElement("textarea");
    const { run, prevented } = fire(input, { key: "Enter", ctrlKey: true });
    expect(run.answer).toHaveBeenCalledOnce();
    expect(prevented).toBe(true);
  });

  it("steps answers with Alt+Right outside text fields and from a checkbox", () => {
    const checkbox = document.createElement("input");
    checkbox.type = "checkbox";
    for (const target of [document.body, checkbox]) {
      expect(
        fire(target, { key: "ArrowRight", altKey: true }).run.nextAnswer,
      ).toHaveBeenCalledOnce();
    }
  });

  it("does nothing while a modal dialog is open", () => {
    const dialog = document.createElement("div");
    dialog.setAttribute("role", "dialog");
    dialog.setAttribute("aria-modal", "true");
    document.body.append(dialog);
    try {
      expect(
        fire(document.body, { key: "Enter", ctrlKey: true }).run.answer,
      ).not.toHaveBeenCalled();
    } finally {
      dialog.remove();
    }
  });
});
