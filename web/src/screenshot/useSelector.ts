// The selector page's state: drag an area, capture it (plain or scrolling), preview, Analyze,
// Retake, Cancel. One capture or one Analyze at a time, nothing once the page is closing.
import { useCallback, useEffect, useRef, useState } from "react";
import type { CaptureArea } from "./selection";
import {
  readScrollSetting,
  scrollingCaptureAvailable,
  selectorHost,
  storeScrollSetting,
  type CaptureKind,
} from "./selectorHost";
import { failureText, type ScreenshotResult, type SelectorRequest } from "./types";

export const NO_REQUEST =
  "No live session requested this capture. Reopen the selector from the current session.";
const HIDE_SETTLE_MS = 150;

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

export interface SelectorError {
  text: string;
  /** A capture failed: with scrolling on, capturing without it is offered. */
  fromCapture: boolean;
}

export function useSelector() {
  const [preview, setPreview] = useState<ScreenshotResult | null>(null);
  const [busy, setBusy] = useState(false);
  const [request, setRequest] = useState<SelectorRequest | null>(null);
  const [error, setError] = useState<SelectorError | null>(null);
  const [keyboardMode, setKeyboardMode] = useState(false);
  const [scrollSetting, setScrollSetting] = useState(readScrollSetting);
  const [scrollAvailable, setScrollAvailable] = useState(false);
  const [hasRectangle, setHasRectangle] = useState(false);
  const lastRect = useRef<CaptureArea | null>(null);
  const busyRef = useRef(false);
  const closing = useRef(false);
  const requestRef = useRef<SelectorRequest | null>(null);

  useEffect(() => {
    let live = true;
    void scrollingCaptureAvailable().then((available) => {
      if (live) setScrollAvailable(available);
    });
    return () => {
      live = false;
    };
  }, []);

  const scrolling = scrollAvailable && scrollSetting;

  const keepRequest = (next: SelectorRequest | null) => {
    requestRef.current = next;
    setRequest(next);
  };

  const close = useCallback(async () => {
    closing.current = true;
    try {
      await selectorHost.close();
    } catch (failure) {
      closing.current = false;
      setError({
        text: `Could not close the selector. Try Cancel again: ${failureText(failure)}`,
        fromCapture: false,
      });
    }
  }, []);

  const capture = useCallback(
    async (kind: CaptureKind, area: CaptureArea) => {
      if (busyRef.current || closing.current) return;
      busyRef.current = true;
      setBusy(true);
      setError(null);
      keepRequest(null);
      try {
        let capturing = false;
        try {
          const current = await selectorHost.currentRequest();
          if (closing.current) return;
          if (!current) {
            setError({ text: NO_REQUEST, fromCapture: false });
          } else {
            keepRequest(current);
            await selectorHost.hide();
            await sleep(HIDE_SETTLE_MS);
            if (closing.current) return;
            capturing = true;
            const shot = await selectorHost.capture(kind, area);
            if (!closing.current) setPreview(shot);
          }
        } catch (failure) {
          if (!closing.current) setError({ text: failureText(failure), fromCapture: capturing });
        }
        if (closing.current) return;
        try {
          await selectorHost.reveal(false);
          setKeyboardMode(false);
        } catch (failure) {
          const known = requestRef.current;
          if (known) {
            await selectorHost
              .sendFailed(known, `Screenshot preview kept hidden: ${failureText(failure)}`)
              .catch(() => undefined);
            await close();
          }
        }
      } finally {
        busyRef.current = false;
        setBusy(false);
      }
    },
    [close],
  );

  /** A finished drag: remembered and captured as the switch says. */
  const captureArea = useCallback(
    (area: CaptureArea) => {
      if (busyRef.current || closing.current) return;
      lastRect.current = area;
      setHasRectangle(true);
      void capture(scrolling ? "scrolling" : "region", area);
    },
    [capture, scrolling],
  );

  const captureFullScreen = useCallback(() => {
    if (busyRef.current) return;
    lastRect.current = null;
    setHasRectangle(false);
    setPreview(null);
    void capture("region", { x: 0, y: 0, width: window.innerWidth, height: window.innerHeight });
  }, [capture]);

  const scrollToEnd = useCallback(() => {
    const area = lastRect.current;
    if (!area || busyRef.current) return;
    setPreview(null);
    void capture("scrolling", area);
  }, [capture]);

  const captureWithoutScrolling = useCallback(() => {
    const area = lastRect.current;
    if (!area || busyRef.current) return;
    storeScrollSetting(false);
    setScrollSetting(false);
    void capture("region", area);
  }, [capture]);

  const toggleScrolling = useCallback(() => {
    setScrollSetting((on) => {
      storeScrollSetting(!on);
      return !on;
    });
  }, []);

  const retake = useCallback(() => {
    if (busyRef.current) return;
    keepRequest(null);
    setPreview(null);
    setError(null);
    lastRect.current = null;
    setHasRectangle(false);
  }, []);

  const analyze = useCallback(async () => {
    const chosen = requestRef.current;
    if (!preview || !chosen || busyRef.current || closing.current) return;
    busyRef.current = true;
    setBusy(true);
    setError(null);
    try {
      await selectorHost.checkRequest(chosen);
      if (closing.current) return;
      await selectorHost.sendCaptured(chosen, preview.pngBase64);
      await close();
    } catch (failure) {
      setError({ text: failureText(failure), fromCapture: false });
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }, [preview, close]);

  const takeKeyboard = useCallback(async () => {
    try {
      await selectorHost.reveal(true);
      setKeyboardMode(true);
    } catch (failure) {
      setError({ text: failureText(failure), fromCapture: false });
    }
  }, []);

  return {
    preview,
    busy,
    request,
    error,
    keyboardMode,
    scrolling,
    scrollAvailable,
    hasRectangle,
    /** The failed capture can be retried without scrolling. */
    offerWithoutScrolling: Boolean(error?.fromCapture && scrolling && hasRectangle),
    captureArea,
    captureFullScreen,
    scrollToEnd,
    captureWithoutScrolling,
    toggleScrolling,
    retake,
    analyze,
    close,
    takeKeyboard,
  };
}
