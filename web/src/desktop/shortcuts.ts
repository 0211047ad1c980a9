// Global shortcuts: the actions, their defaults, reading the stored overrides (with earlier
// defaults migrated), how an accelerator reads on screen and how a key press is recorded.
import type { ShortcutAction } from "./shortcutEvent";

export interface ShortcutSpec {
  action: ShortcutAction;
  label: string;
  accelerator: string;
}

/** In the order Settings lists them. */
export const SHORTCUTS: readonly ShortcutSpec[] = [
  { action: "toggleWindow", label: "Show / hide Mirel", accelerator: "CommandOrControl+Shift+1" },
  { action: "answer", label: "Answer now", accelerator: "CommandOrControl+Alt+Space" },
  { action: "screenshot", label: "Screenshot a region", accelerator: "CommandOrControl+Shift+2" },
  { action: "prevAnswer", label: "Previous answer", accelerator: "CommandOrControl+Alt+PageUp" },
  { action: "nextAnswer", label: "Next answer", accelerator: "CommandOrControl+Alt+PageDown" },
  { action: "copyAnswer", label: "Copy the answer", accelerator: "CommandOrControl+Shift+3" },
  {
    action: "togglePause",
    label: "Pause / resume listening",
    accelerator: "CommandOrControl+Shift+4",
  },
  {
    action: "moreTransparent",
    label: "More transparent",
    accelerator: "CommandOrControl+Alt+Down",
  },
  { action: "lessTransparent", label: "Less transparent", accelerator: "CommandOrControl+Alt+Up" },
];

export type ShortcutMap = Record<ShortcutAction, string>;

export const DEFAULT_SHORTCUTS = Object.fromEntries(
  SHORTCUTS.map((s) => [s.action, s.accelerator]),
) as ShortcutMap;

/** Defaults of earlier versions; a stored copy of one gives way to today's default. */
export const EARLIER_DEFAULTS: Partial<ShortcutMap> = {
  toggleWindow: "CommandOrControl+Shift+O",
  answer: "CommandOrControl+Shift+Enter",
  prevAnswer: "CommandOrControl+Alt+Left",
  nextAnswer: "CommandOrControl+Alt+Right",
  copyAnswer: "CommandOrControl+Shift+Y",
  togglePause: "CommandOrControl+Alt+P",
};

function isAction(key: string): key is ShortcutAction {
  return key in DEFAULT_SHORTCUTS;
}

/** The stored overrides (only actions known today, only text values). */
export function parseOverrides(text: string | null): Partial<ShortcutMap> {
  if (text === null) return {};
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return {};
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) return {};
  const overrides: Partial<ShortcutMap> = {};
  for (const [key, accelerator] of Object.entries(value as Record<string, unknown>)) {
    if (isAction(key) && typeof accelerator === "string" && accelerator !== "") {
      overrides[key] = accelerator;
    }
  }
  return overrides;
}

/** Defaults overlaid with the stored map, after dropping copies of earlier defaults. */
export function readShortcuts(text: string | null): ShortcutMap {
  const overrides = parseOverrides(text);
  const migrated: Partial<ShortcutMap> = { ...overrides };
  for (const action of Object.keys(overrides) as ShortcutAction[]) {
    if (overrides[action] !== EARLIER_DEFAULTS[action]) continue;
    const fresh = DEFAULT_SHORTCUTS[action];
    const taken = (Object.keys(DEFAULT_SHORTCUTS) as ShortcutAction[]).some(
      (other) => other !== action && (overrides[other] ?? DEFAULT_SHORTCUTS[other]) === fresh,
    );
    if (!taken) delete migrated[action];
  }
  return { ...DEFAULT_SHORTCUTS, ...migrated };
}

/** Only what differs from the defaults is stored. */
export function overridesOf(map: ShortcutMap): Partial<ShortcutMap> {
  const overrides: Partial<ShortcutMap> = {};
  for (const spec of SHORTCUTS) {
    if (map[spec.action] !== spec.accelerator) overrides[spec.action] = map[spec.action];
  }
  return overrides;
}

/** Actions whose accelerator another action uses too. */
export function duplicatedActions(map: ShortcutMap): Set<ShortcutAction> {
  const seen = new Map<string, ShortcutAction[]>();
  for (const spec of SHORTCUTS) {
    const key = map[spec.action].toLowerCase();
    seen.set(key, [...(seen.get(key) ?? []), spec.action]);
  }
  return new Set([...seen.values()].filter((list) => list.length > 1).flat());
}

const KEY_NAMES: Record<string, string> = {
  CommandOrControl: "Ctrl",
  Left: "←",
  Right: "→",
  Up: "↑",
  Down: "↓",
  PageUp: "PgUp",
  PageDown: "PgDn",
};

/** How an accelerator reads on its button: "Ctrl+Shift+1", "Ctrl+Alt+↑". */
export function displayAccelerator(accelerator: string): string {
  return splitAccelerator(accelerator)
    .map((part) => KEY_NAMES[part] ?? part)
    .join("+");
}

/** Parts joined by "+"; a trailing "++" is the plus key itself. */
function splitAccelerator(accelerator: string): string[] {
  if (accelerator.endsWith("++")) return [...accelerator.slice(0, -2).split("+"), "+"];
  return accelerator.split("+");
}

export interface KeyPress {
  key: string;
  code: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

const MODIFIER_KEYS = new Set(["Control", "Meta", "Shift", "Alt", "AltGraph", "OS"]);
const ARROWS: Record<string, string> = {
  ArrowLeft: "Left",
  ArrowRight: "Right",
  ArrowUp: "Up",
  ArrowDown: "Down",
};

/** The accelerator a key press records, or null (a modifier alone, or no modifier). */
export function acceleratorFromKeyPress(press: KeyPress): string | null {
  if (MODIFIER_KEYS.has(press.key)) return null;
  const modifiers: string[] = [];
  if (press.ctrlKey || press.metaKey) modifiers.push("CommandOrControl");
  if (press.altKey) modifiers.push("Alt");
  if (press.shiftKey) modifiers.push("Shift");
  if (modifiers.length === 0) return null;
  const key = keyName(press);
  return key ? [...modifiers, key].join("+") : null;
}

function keyName(press: KeyPress): string | null {
  const arrow = ARROWS[press.key];
  if (arrow) return arrow;
  if (press.key === " " || press.code === "Space") return "Space";
  const physical = /^(?:Digit([0-9])|Key([A-Z]))$/.exec(press.code);
  if (physical) return physical[1] ?? physical[2] ?? null;
  if ([...press.key].length === 1) return press.key.toUpperCase();
  return press.key || null;
}
