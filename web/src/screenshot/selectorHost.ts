// The selector page's host commands and settings.
import { KEYS, currentWindow, emitTo, invoke, settings } from "../bridge";
import type { CaptureArea } from "./selection";
import {
  REGION_CAPTURED,
  REGION_CAPTURE_FAILED,
  type ScreenshotResult,
  type SelectorRequest,
} from "./types";

export const readScrollSetting = (): boolean => settings.getItem(KEYS.scrollCapture) === "1";
export const storeScrollSetting = (on: boolean): void =>
  settings.setItem(KEYS.scrollCapture, on ? "1" : "0");

export type CaptureKind = "region" | "scrolling";

export const selectorHost = {
  currentRequest: () => invoke<SelectorRequest | null>("current_region_request"),
  checkRequest: (request: SelectorRequest) => invoke("check_region_request", { request }),
  reveal: (keyboard: boolean) => invoke("reveal_region_selector", { keyboard }),
  capture: (kind: CaptureKind, area: CaptureArea) =>
    invoke<ScreenshotResult>(kind === "scrolling" ? "capture_scrolling" : "capture_region", {
      x: area.x,
      y: area.y,
      width: area.width,
      height: area.height,
    }),
  hide: () => currentWindow().hide(),
  close: () => currentWindow().close(),
  sendCaptured: (request: SelectorRequest, pngBase64: string) =>
    emitTo("main", REGION_CAPTURED, { ...request, pngBase64 }),
  sendFailed: (request: SelectorRequest, message: string) =>
    emitTo("main", REGION_CAPTURE_FAILED, { ...request, message }),
};

/** Whether this host captures scrolling areas; a host that cannot say is taken as unable. */
export async function scrollingCaptureAvailable(): Promise<boolean> {
  const capabilities = await invoke<{ scrollingCapture?: unknown }>("capabilities").catch(
    () => null,
  );
  return capabilities?.scrollingCapture === true;
}
