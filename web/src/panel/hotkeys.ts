// In-window hotkeys: the default bindings, the user's overrides from `mirel.hotkeys`, matching a
// key press against them and writing a binding for tooltips.
import { KEYS } from "../bridge";
import type { SettingsStore } from "../bridge";

export const HOTKEY_ACTIONS = [
  "answer",
  "screenshot",
  "toggleListening",
  "focusChat",
  "clear",
  "prevAnswer",
  "nextAnswer",
] as const;
export type HotkeyAction = (typeof HOTKEY_ACTIONS)[number];
export type Hotkeys = Record<HotkeyAction, string>;

export const DEFAULT_HOTKEYS: Hotkeys = {
  answer: "Mod+Enter",
  screenshot: "Mod+Shift+S",
  toggleListening: "Mod+L",
  focusChat: "Mod+K",
  clear: "Mod+Shift+C",
  prevAnswer: "Alt+ArrowLeft",
  nextAnswer: "Alt+ArrowRight",
};

/** The defaults with the stored overrides over them; unreadable or odd entries are ignored. */
export function readHotkeys(store: Pick<SettingsStore, "getItem">): Hotkeys {
  const merged = { ...DEFAULT_HOTKEYS };
  let stored: unknown;
  try {
    stored = JSON.parse(store.getItem(KEYS.hotkeys) ?? "null");
  } catch {
    return merged;
  }
  if (!stored || typeof stored !== "object" || Array.isArray(stored)) return merged;
  for (const action of HOTKEY_ACTIONS) {
    const binding = (stored as Record<string, unknown>)[action];
    if (typeof binding === "string" && binding.trim() !== "") merged[action] = binding;
  }
  return merged;
}

interface Binding {
  mod: boolean;
  shift: boolean;
  alt: boolean;
  key: string;
}

export function parseBinding(binding: string): Binding {
  const parts = binding
    .split("+")
    .map((part) => part.trim())
    .filter((part) => part !== "");
  const key = (parts.pop() ?? "").toLowerCase();
  const parsed: Binding = { mod: false, shift: false, alt: false, key };
  for (const part of parts.map((p) => p.toLowerCase())) {
    if (part === "mod" || part === "ctrl" || part === "cmd" || part === "meta") parsed.mod = true;
    else if (part === "shift") parsed.shift = true;
    else if (part === "alt" || part === "option") parsed.alt = true;
  }
  return parsed;
}

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

export function pressMatches(binding: string, press: KeyPress, mac: boolean): boolean {
  const wanted = parseBinding(binding);
  const mod = mac ? press.metaKey : press.ctrlKey;
  return (
    wanted.key !== "" &&
    wanted.mod === mod &&
    wanted.shift === press.shiftKey &&
    wanted.alt === press.altKey &&
    press.key.toLowerCase() === wanted.key
  );
}

/** The first action whose binding the press matches. */
export function matchHotkey(hotkeys: Hotkeys, press: KeyPress, mac: boolean): HotkeyAction | null {
  return HOTKEY_ACTIONS.find((action) => pressMatches(hotkeys[action], press, mac)) ?? null;
}

export function bindingUsesMod(binding: string): boolean {
  return parseBinding(binding).mod;
}

const NOT_TEXT_INPUTS = new Set([
  "button",
  "checkbox",
  "color",
  "file",
  "hidden",
  "image",
  "radio",
  "range",
  "reset",
  "submit",
]);

/** Whether key presses in `target` belong to a text field. */
export function isTextField(target: EventTarget | null): boolean {
  if (!target || typeof (target as HTMLElement).tagName !== "string") return false;
  const el = target as HTMLElement;
  if (el.isContentEditable) return true;
  const tag = el.tagName.toLowerCase();
  if (tag === "textarea") return true;
  if (tag !== "input") return false;
  return !NOT_TEXT_INPUTS.has(((el as HTMLInputElement).type || "text").toLowerCase());
}

const KEY_NAMES: Record<string, string> = {
  arrowleft: "←",
  arrowright: "→",
  arrowup: "↑",
  arrowdown: "↓",
  escape: "Esc",
  pageup: "PgUp",
  pagedown: "PgDn",
};

function keyText(key: string, mac: boolean): string {
  const lower = key.toLowerCase();
  if (mac && lower === "enter") return "↩";
  if (KEY_NAMES[lower]) return KEY_NAMES[lower];
  if (key.length === 1) return key.toUpperCase();
  return key.charAt(0).toUpperCase() + key.slice(1);
}

/** "Ctrl+Shift+S", or on a Mac "⌘ ⇧ S". */
export function bindingText(binding: string, mac: boolean): string {
  const raw = binding
    .split("+")
    .map((part) => part.trim())
    .filter(Boolean)
    .pop();
  const parsed = parseBinding(binding);
  const key = keyText(raw ?? "", mac);
  if (mac) {
    return [parsed.mod && "⌘", parsed.shift && "⇧", parsed.alt && "⌥", key]
      .filter(Boolean)
      .join(" ");
  }
  return [parsed.mod && "Ctrl", parsed.shift && "Shift", parsed.alt && "Alt", key]
    .filter(Boolean)
    .join("+");
}

export function isMacPlatform(): boolean {
  return typeof navigator !== "undefined" && /Mac|iPhone|iPad/.test(navigator.platform);
}
