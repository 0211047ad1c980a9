// Listens for the in-window hotkeys while the session runs. Handlers are read at press time, so
// the listener is added once and never sees a stale one.
import { useEffect, useRef } from "react";
import {
  bindingUsesMod,
  isMacPlatform,
  isTextField,
  matchHotkey,
  type HotkeyAction,
  type Hotkeys,
} from "./hotkeys";

export type HotkeyHandlers = Record<HotkeyAction, () => void>;

/** A modal dialog (confirm, close) takes the keyboard. */
function modalOpen(): boolean {
  return (
    document.querySelector('[role="dialog"][aria-modal="true"], [role="alertdialog"]') !== null
  );
}

export function handleHotkey(
  event: KeyboardEvent,
  hotkeys: Hotkeys,
  handlers: HotkeyHandlers,
  mac: boolean,
): void {
  if (event.defaultPrevented || modalOpen()) return;
  const action = matchHotkey(hotkeys, event, mac);
  if (!action) return;
  if (!bindingUsesMod(hotkeys[action]) && isTextField(event.target)) {
    // The field keeps the key; off a Mac, Alt+Left/Right would otherwise navigate the web view.
    if (!mac && event.altKey && (event.key === "ArrowLeft" || event.key === "ArrowRight")) {
      event.preventDefault();
    }
    return;
  }
  event.preventDefault();
  handlers[action]();
}

export function useHotkeys(hotkeys: Hotkeys, handlers: HotkeyHandlers, active: boolean): void {
  const latest = useRef({ hotkeys, handlers });
  useEffect(() => {
    latest.current = { hotkeys, handlers };
  });
  useEffect(() => {
    if (!active) return;
    const mac = isMacPlatform();
    const onKey = (event: KeyboardEvent) =>
      handleHotkey(event, latest.current.hotkeys, latest.current.handlers, mac);
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [active]);
}
