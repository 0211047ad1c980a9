// Helpers for the calling window (or another window by label) through the shell's window commands.
import { hostIpc } from "./ipc";
import { invoke } from "./invoke";

export interface WindowHandle {
  readonly label: string;
  show(): Promise<void>;
  hide(): Promise<void>;
  close(): Promise<void>;
  minimize(): Promise<void>;
  unminimize(): Promise<void>;
  setFocus(): Promise<void>;
  setAlwaysOnTop(onTop: boolean): Promise<void>;
  setSize(width: number, height: number): Promise<void>;
  setPosition(x: number, y: number): Promise<void>;
  innerSize(): Promise<{ width: number; height: number }>;
  outerPosition(): Promise<{ x: number; y: number }>;
  scaleFactor(): Promise<number>;
  isVisible(): Promise<boolean>;
  startDragging(): Promise<void>;
}

export function currentWindowLabel(): string {
  return hostIpc()?.label ?? document.documentElement.dataset.windowLabel ?? "main";
}

export function windowByLabel(label: string): WindowHandle {
  const call = <T = void>(command: string, args: object = {}) =>
    invoke<T>(`window|${command}`, { label, ...args });
  return {
    label,
    show: () => call("show"),
    hide: () => call("hide"),
    close: () => call("close"),
    minimize: () => call("minimize"),
    unminimize: () => call("unminimize"),
    setFocus: () => call("set_focus"),
    setAlwaysOnTop: (onTop) => call("set_always_on_top", { value: onTop }),
    setSize: (width, height) => call("set_size", { width, height }),
    setPosition: (x, y) => call("set_position", { x, y }),
    innerSize: () => call("inner_size"),
    outerPosition: () => call("outer_position"),
    scaleFactor: () => call("scale_factor"),
    isVisible: () => call("is_visible"),
    startDragging: () => call("start_dragging"),
  };
}

export function currentWindow(): WindowHandle {
  return windowByLabel(currentWindowLabel());
}
