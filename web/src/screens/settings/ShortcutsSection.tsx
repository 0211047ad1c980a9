// Settings → Global shortcuts: on/off, one row per action, recording a new combination.
import { useEffect, useId, useState, useSyncExternalStore } from "react";
import { KEYS, displaySession, settings, type DisplaySession } from "../../bridge";
import { SHORTCUTS_CHANGED_EVENT, parseShortcutsEnabled } from "../../desktop/preferences";
import { shortcutRegistry } from "../../desktop/services";
import {
  DEFAULT_SHORTCUTS,
  SHORTCUTS,
  acceleratorFromKeyPress,
  displayAccelerator,
  duplicatedActions,
  overridesOf,
  readShortcuts,
  type ShortcutMap,
} from "../../desktop/shortcuts";
import type { ShortcutAction } from "../../desktop/shortcutEvent";

/** Registration failures are read a moment after each change, once the host has answered. */
const FAILURES_AFTER_MS = 600;

function save(map: ShortcutMap, enabled: boolean): void {
  const overrides = overridesOf(map);
  if (Object.keys(overrides).length === 0) settings.removeItem(KEYS.globalShortcuts);
  else settings.setItem(KEYS.globalShortcuts, JSON.stringify(overrides));
  settings.setItem(KEYS.globalShortcutsEnabled, String(enabled));
  window.dispatchEvent(new Event(SHORTCUTS_CHANGED_EVENT));
}

function useFailures(changes: number): ReadonlySet<string> {
  const live = useSyncExternalStore(shortcutRegistry.subscribe, shortcutRegistry.failures);
  const [, setTick] = useState(0);
  useEffect(() => {
    const timer = setTimeout(() => setTick((t) => t + 1), FAILURES_AFTER_MS);
    return () => clearTimeout(timer);
  }, [changes]);
  return live;
}

// What a Wayland session leaves of system-wide keys: X11 grabs see keys only while an X11
// window has the focus, and nothing without an X server.
const WAYLAND_NOTE: Record<DisplaySession, string | null> = {
  x11: null,
  xwayland: "In a Wayland session these work only while Mirel or another X11 app has the focus.",
  wayland: "Global shortcuts aren't available in this Wayland session.",
};

export function ShortcutsSection() {
  const [session, setSession] = useState<DisplaySession>("x11");
  useEffect(() => {
    let live = true;
    void displaySession().then((kind) => live && setSession(kind));
    return () => {
      live = false;
    };
  }, []);
  const [map, setMap] = useState(() => readShortcuts(settings.getItem(KEYS.globalShortcuts)));
  const [enabled, setEnabled] = useState(() =>
    parseShortcutsEnabled(settings.getItem(KEYS.globalShortcutsEnabled)),
  );
  const [changes, setChanges] = useState(0);
  const failures = useFailures(changes);
  const enabledId = useId();
  const duplicates = duplicatedActions(map);

  const change = (nextMap: ShortcutMap, nextEnabled: boolean) => {
    setMap(nextMap);
    setEnabled(nextEnabled);
    save(nextMap, nextEnabled);
    setChanges((c) => c + 1);
  };

  return (
    <section className="card stack" aria-labelledby="shortcuts-heading">
      <div className="setting-row">
        <div>
          <h2 id="shortcuts-heading">Global shortcuts</h2>
          <p className="muted small">Work even while Zoom, Teams or your browser is focused.</p>
          {WAYLAND_NOTE[session] && <p className="notice small">{WAYLAND_NOTE[session]}</p>}
        </div>
        <label className="check" htmlFor={enabledId}>
          <input
            id={enabledId}
            type="checkbox"
            checked={enabled}
            onChange={(event) => change(map, event.target.checked)}
          />
          <span>On</span>
        </label>
      </div>
      <ul className="shortcut-list">
        {SHORTCUTS.map((spec) => {
          const accelerator = map[spec.action];
          const note = duplicates.has(spec.action)
            ? "Used twice"
            : enabled && failures.has(accelerator)
              ? "Taken by another app"
              : null;
          return (
            <li key={spec.action} className="shortcut-row" data-action={spec.action}>
              <span className="shortcut-label">{spec.label}</span>
              {note && <span className="shortcut-note">{note}</span>}
              {accelerator !== DEFAULT_SHORTCUTS[spec.action] && (
                <button
                  type="button"
                  className="button small-button"
                  onClick={() =>
                    change({ ...map, [spec.action]: DEFAULT_SHORTCUTS[spec.action] }, enabled)
                  }
                >
                  Reset
                </button>
              )}
              <ShortcutRecorder
                action={spec.action}
                onRecording={(recording) => {
                  // The host would take a registered combination before the page sees it.
                  if (recording) void shortcutRegistry.suspend();
                  else window.dispatchEvent(new Event(SHORTCUTS_CHANGED_EVENT));
                }}
                accelerator={accelerator}
                disabled={!enabled}
                onRecorded={(next) => change({ ...map, [spec.action]: next }, enabled)}
              />
            </li>
          );
        })}
      </ul>
    </section>
  );
}

function ShortcutRecorder(props: {
  action: ShortcutAction;
  accelerator: string;
  disabled: boolean;
  onRecorded: (accelerator: string) => void;
  onRecording: (recording: boolean) => void;
}) {
  const [recording, setRecordingState] = useState(false);
  const setRecording = (next: boolean) => {
    if (next === recording) return;
    setRecordingState(next);
    if (next || !props.disabled) props.onRecording(next);
  };
  return (
    <button
      type="button"
      className={recording ? "shortcut-key recording" : "shortcut-key"}
      title="Click, then press the new combination (Esc to cancel)"
      aria-label={`${props.action}: ${displayAccelerator(props.accelerator)}`}
      disabled={props.disabled}
      onClick={() => setRecording(true)}
      onBlur={() => setRecording(false)}
      onKeyDown={(event) => {
        if (!recording) return;
        event.preventDefault();
        if (event.key === "Escape") {
          setRecording(false);
          return;
        }
        const accelerator = acceleratorFromKeyPress(event);
        if (!accelerator) return;
        setRecordingState(false);
        props.onRecorded(accelerator);
      }}
    >
      {recording ? "Press keys…" : displayAccelerator(props.accelerator)}
    </button>
  );
}
