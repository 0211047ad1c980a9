// The main window's controls through the shell's window commands, as the desktop features use them.
import { invoke } from "../bridge";

export interface Point {
  x: number;
  y: number;
}
export interface Size {
  width: number;
  height: number;
}
export interface Rect extends Point, Size {}

interface MonitorReply {
  position: Point;
  size: Size;
  workArea?: { position: Point; size: Size };
}

export interface WindowControl {
  isVisible(): Promise<boolean>;
  isMinimized(): Promise<boolean>;
  isMaximized(): Promise<boolean>;
  show(): Promise<void>;
  hide(): Promise<void>;
  minimize(): Promise<void>;
  unminimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  unmaximize(): Promise<void>;
  setFocus(): Promise<void>;
  setAlwaysOnTop(onTop: boolean): Promise<void>;
  setSize(size: Size): Promise<void>;
  setPosition(point: Point): Promise<void>;
  innerPosition(): Promise<Point>;
  outerPosition(): Promise<Point>;
  innerSize(): Promise<Size>;
  /** The work area of the monitor that holds the window, or null when unknown. */
  workArea(): Promise<Rect | null>;
  /** Turns the blurred backdrop on or clears the window's effects. */
  setBlur(on: boolean): Promise<void>;
  startDragging(): Promise<void>;
}

export function mainWindow(label = "main"): WindowControl {
  const call = <T = void>(command: string, args: object = {}) =>
    invoke<T>(`window|${command}`, { label, ...args });
  return {
    isVisible: () => call<boolean>("is_visible"),
    isMinimized: () => call<boolean>("is_minimized"),
    isMaximized: () => call<boolean>("is_maximized"),
    show: () => call("show"),
    hide: () => call("hide"),
    minimize: () => call("minimize"),
    unminimize: () => call("unminimize"),
    toggleMaximize: () => call("toggle_maximize"),
    unmaximize: () => call("unmaximize"),
    setFocus: () => call("set_focus"),
    setAlwaysOnTop: (onTop) => call("set_always_on_top", { value: onTop }),
    setSize: ({ width, height }) => call("set_size", { width, height }),
    setPosition: ({ x, y }) => call("set_position", { x, y }),
    innerPosition: () => call<Point>("inner_position"),
    outerPosition: () => call<Point>("outer_position"),
    innerSize: () => call<Size>("inner_size"),
    async workArea() {
      const monitor = await call<MonitorReply | null>("current_monitor");
      if (!monitor) return null;
      const area = monitor.workArea ?? { position: monitor.position, size: monitor.size };
      return { ...area.position, ...area.size };
    },
    startDragging: () => call("start_dragging"),
    setBlur: (on) => call("set_effects", { effects: on ? ["acrylic"] : [] }),
  };
}

/** Hides the window when it shows, else brings it back and focuses it. */
export async function toggleWindow(win: WindowControl): Promise<void> {
  const [visible, minimized] = await Promise.all([win.isVisible(), win.isMinimized()]);
  if (visible && !minimized) {
    await win.hide();
    return;
  }
  await win.unminimize();
  await win.show();
  await win.setFocus();
}
