// A minimal area selector: drag an area, the window steps aside while the host captures it,
// then a preview with Analyze / Retake. The full screenshot flow of the live view builds on it.
import { useCallback, useEffect, useRef, useState, type PointerEvent } from "react";
import { currentWindow, emitTo, invoke } from "../bridge";
import { areaBetween, isSelection, type CaptureArea, type Point } from "./selection";

interface SelectorRequest {
  sessionId: string;
  requestId: string;
}

interface ScreenshotResult {
  pngBase64: string;
  width: number;
  height: number;
}

interface Preview {
  request: SelectorRequest;
  shot: ScreenshotResult;
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

function message(error: unknown): string {
  return typeof error === "string" ? error : "The screenshot could not be taken.";
}

export function SelectorPage() {
  const [start, setStart] = useState<Point | null>(null);
  const [area, setArea] = useState<CaptureArea | null>(null);
  const [busy, setBusy] = useState(false);
  const [preview, setPreview] = useState<Preview | null>(null);
  const [error, setError] = useState<string | null>(null);
  const generation = useRef(0);

  const close = useCallback(() => {
    void currentWindow().close();
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [close]);

  const capture = useCallback(
    async (selection: CaptureArea) => {
      const mine = ++generation.current;
      setBusy(true);
      setError(null);
      try {
        const request = await invoke<SelectorRequest | null>("current_region_request");
        if (!request) {
          setError("No screenshot was requested for a live session.");
          return;
        }
        const self = currentWindow();
        await self.hide();
        await sleep(150);
        let shot: ScreenshotResult | null = null;
        let failure: unknown = null;
        try {
          shot = await invoke<ScreenshotResult>("capture_region", selection);
        } catch (captureError) {
          failure = captureError;
        }
        try {
          await invoke("reveal_region_selector", { keyboard: false });
        } catch (revealError) {
          await emitTo("main", "mirel:region-capture-failed", {
            ...request,
            message: message(revealError),
          });
          close();
          return;
        }
        if (mine !== generation.current) return;
        if (shot) {
          setPreview({ request, shot });
          setArea(null);
        } else setError(message(failure));
      } catch (captureError) {
        if (mine === generation.current) setError(message(captureError));
      } finally {
        if (mine === generation.current) setBusy(false);
      }
    },
    [close],
  );

  const analyze = useCallback(async () => {
    if (!preview) return;
    try {
      await invoke("check_region_request", { request: preview.request });
      await emitTo("main", "region-captured", {
        ...preview.request,
        pngBase64: preview.shot.pngBase64,
      });
      close();
    } catch (analyzeError) {
      setError(message(analyzeError));
    }
  }, [preview, close]);

  const retake = () => {
    setPreview(null);
    setArea(null);
    setError(null);
  };

  const point = (event: PointerEvent): Point => ({ x: event.clientX, y: event.clientY });

  return (
    <div
      className="selector"
      data-busy={busy || undefined}
      onPointerDown={(event) => {
        if (preview || busy || event.button !== 0) return;
        setStart(point(event));
        setArea(null);
      }}
      onPointerMove={(event) => {
        if (start) setArea(areaBetween(start, point(event)));
      }}
      onPointerUp={(event) => {
        if (!start) return;
        const selection = areaBetween(start, point(event));
        setStart(null);
        if (isSelection(selection)) {
          setArea(selection);
          void capture(selection);
        } else {
          setArea(null);
        }
      }}
    >
      {!preview && !area && (
        <p className="selector-hint">Drag over the area to capture. Esc cancels.</p>
      )}
      {area && !preview && (
        <div
          className="selector-area"
          style={{ left: area.x, top: area.y, width: area.width, height: area.height }}
        />
      )}
      {preview && (
        <div className="selector-preview" role="dialog" aria-label="Screenshot preview">
          <img
            src={`data:image/png;base64,${preview.shot.pngBase64}`}
            alt="Captured area"
            width={preview.shot.width}
            height={preview.shot.height}
          />
          <div className="selector-actions">
            <button type="button" className="button ghost" onClick={retake}>
              Retake
            </button>
            <button type="button" className="button ghost" onClick={close}>
              Cancel
            </button>
            <button type="button" className="button primary" onClick={() => void analyze()}>
              Analyze
            </button>
          </div>
        </div>
      )}
      {error && (
        <p className="selector-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
