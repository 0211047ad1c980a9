// The header's window controls: minimize, maximize / restore (following the window's state) and
// close, which asks the page's close flow rather than closing outright.
import { useEffect, useState } from "react";
import { REQUEST_CLOSE_EVENT } from "../desktop/preferences";
import { appWindow } from "../desktop/services";

function useMaximized(): boolean {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    let gone = false;
    const read = () =>
      void appWindow.isMaximized().then(
        (value) => !gone && setMaximized(value),
        () => undefined,
      );
    read();
    window.addEventListener("resize", read);
    return () => {
      gone = true;
      window.removeEventListener("resize", read);
    };
  }, []);
  return maximized;
}

export function WindowControls() {
  const maximized = useMaximized();
  return (
    <div className="window-controls">
      <button
        type="button"
        className="window-control"
        aria-label="Minimize"
        title="Minimize"
        onClick={() => void appWindow.minimize().catch(() => undefined)}
      >
        <svg viewBox="0 0 12 12" aria-hidden="true">
          <path d="M2 6.5h8" />
        </svg>
      </button>
      <button
        type="button"
        className="window-control maximize"
        aria-label={maximized ? "Restore" : "Maximize"}
        title={maximized ? "Restore" : "Maximize"}
        onClick={() => void appWindow.toggleMaximize().catch(() => undefined)}
      >
        <svg viewBox="0 0 12 12" aria-hidden="true">
          {maximized ? (
            <path d="M3.5 4.5h5v5h-5zM4.5 4.5v-2h5v5h-1" />
          ) : (
            <path d="M2.5 2.5h7v7h-7z" />
          )}
        </svg>
      </button>
      <button
        type="button"
        className="window-control close"
        aria-label="Close"
        title="Close: hide to the tray or quit"
        onClick={() => window.dispatchEvent(new Event(REQUEST_CLOSE_EVENT))}
      >
        <svg viewBox="0 0 12 12" aria-hidden="true">
          <path d="M3 3l6 6M9 3l-6 6" />
        </svg>
      </button>
    </div>
  );
}

/** Pressing on the header's own surface (not a control) moves the window. */
export function startDragFromHeader(event: React.MouseEvent<HTMLElement>): void {
  if (event.button !== 0) return;
  const target = event.target as HTMLElement;
  if (target.closest("button, a, input, select, textarea, [role='menu']")) return;
  void appWindow.startDragging().catch(() => undefined);
}
