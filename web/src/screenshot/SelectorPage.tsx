// The area selector (overlay.html, window `region`): a dimmed sheet over the monitor on which the
// user drags the area to capture, then a preview to send with "Analyze".
import { useEffect, useState, type PointerEvent } from "react";
import { isTall, offersScrollToEnd, sizeLine, stopNote } from "./previewNotes";
import { areaBetween, isSelection, type CaptureArea, type Point } from "./selection";
import { useSelector } from "./useSelector";

const point = (event: PointerEvent): Point => ({ x: event.clientX, y: event.clientY });

export function SelectorPage() {
  const selector = useSelector();
  const { preview, busy, keyboardMode, scrolling, error, close } = selector;
  const [origin, setOrigin] = useState<Point | null>(null);
  const [drawn, setDrawn] = useState<CaptureArea | null>(null);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") void close();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [close]);

  const ending = keyboardMode ? "Esc to cancel" : "click Cancel to exit";
  const hint = scrolling
    ? `Drag over the problem: Mirel scrolls it to the end and joins it · copilot hides briefly · keep the mouse still · ${ending}`
    : `Drag to select an area · ${ending}`;
  const drawing = origin !== null;

  return (
    <div
      className="selector"
      data-busy={busy || undefined}
      data-drawing={(drawn !== null && !preview) || undefined}
      // Outside keyboard mode a press must not take the focus from the application underneath.
      onPointerDown={(event) => {
        if (!keyboardMode) event.preventDefault();
      }}
    >
      <div
        className="selector-surface"
        data-testid="selector-surface"
        onPointerDown={(event) => {
          if (preview || busy || event.button !== 0) return;
          event.currentTarget.setPointerCapture(event.pointerId);
          setOrigin(point(event));
          setDrawn(null);
        }}
        onPointerMove={(event) => {
          if (origin) setDrawn(areaBetween(origin, point(event)));
        }}
        onPointerUp={(event) => {
          if (!origin) return;
          const area = areaBetween(origin, point(event));
          setOrigin(null);
          if (isSelection(area)) {
            setDrawn(area);
            selector.captureArea(area);
          } else {
            setDrawn(null);
          }
        }}
      />
      {!drawing && !preview && !busy && <p className="selector-hint">{hint}</p>}
      {drawn && !preview && (
        <div
          className="selector-area"
          style={{ left: drawn.x, top: drawn.y, width: drawn.width, height: drawn.height }}
        />
      )}
      {!preview && (
        <div className="selector-controls">
          {!keyboardMode && (
            <button
              type="button"
              className="button small"
              disabled={busy}
              title="Gives the selector keyboard focus; the browser will lose focus"
              onClick={() => void selector.takeKeyboard()}
            >
              Keyboard controls (takes focus)
            </button>
          )}
          {selector.scrollAvailable && (
            <button
              type="button"
              role="switch"
              aria-checked={scrolling}
              className={`button small${scrolling ? " on" : ""}`}
              disabled={busy}
              title="For problems longer than the screen: Mirel scrolls the selected area to the end and captures all of it"
              onClick={selector.toggleScrolling}
            >
              {scrolling ? "Scroll to the end: On" : "Scroll to the end: Off"}
            </button>
          )}
          <button
            type="button"
            className="button small"
            disabled={busy}
            onClick={() => {
              setDrawn(null);
              selector.captureFullScreen();
            }}
          >
            Capture full screen
          </button>
          <button type="button" className="button small" onClick={() => void close()}>
            Cancel
          </button>
        </div>
      )}
      {preview && (
        <div className="selector-preview" role="dialog" aria-label="Screenshot preview">
          <div className={`selector-picture${isTall(preview) ? " tall" : ""}`}>
            <img
              src={`data:image/png;base64,${preview.pngBase64}`}
              alt="Selected area"
              width={preview.width}
              height={preview.height}
            />
          </div>
          {stopNote(preview) && <p className="selector-note">{stopNote(preview)}</p>}
          <div className="selector-footer">
            <span className="selector-size">{sizeLine(preview)}</span>
            <div className="selector-actions">
              {!keyboardMode && (
                <button
                  type="button"
                  className="button ghost"
                  disabled={busy}
                  title="Gives this preview keyboard focus; the browser will lose focus"
                  onClick={() => void selector.takeKeyboard()}
                >
                  Keyboard controls (takes focus)
                </button>
              )}
              {selector.scrollAvailable && offersScrollToEnd(preview, selector.hasRectangle) && (
                <button
                  type="button"
                  className="button ghost"
                  disabled={busy}
                  title="Scroll this area to the end and capture all of it"
                  onClick={() => {
                    setDrawn(null);
                    selector.scrollToEnd();
                  }}
                >
                  Scroll to the end
                </button>
              )}
              <button
                type="button"
                className="button ghost"
                disabled={busy}
                onClick={() => {
                  setDrawn(null);
                  selector.retake();
                }}
              >
                Retake
              </button>
              <button type="button" className="button ghost" onClick={() => void close()}>
                Cancel
              </button>
              <button
                type="button"
                className="button primary"
                disabled={busy || !selector.request}
                onClick={() => void selector.analyze()}
              >
                Analyze
              </button>
            </div>
          </div>
        </div>
      )}
      {error && (
        <div className="selector-error" role="alert">
          <p>{error.text}</p>
          {selector.offerWithoutScrolling && (
            <button
              type="button"
              className="button small"
              disabled={busy}
              onClick={selector.captureWithoutScrolling}
            >
              Capture this area without scrolling
            </button>
          )}
        </div>
      )}
    </div>
  );
}
