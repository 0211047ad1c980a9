// What the two screenshot pages and the host exchange.
import { errorText } from "../ui/errorText";

/** Ties one selector to one live-session screenshot; the same when both ids are equal. */
export interface SelectorRequest {
  sessionId: string;
  requestId: string;
}

export type ScrollStop = "blocked" | "unchanged" | "end" | "limit" | "mouse" | "lost";

/** A capture's PNG and size; a scrolling capture adds `screens`, `stop` and `detail`. */
export interface ScreenshotResult {
  pngBase64: string;
  width: number;
  height: number;
  screens?: number;
  stop?: ScrollStop | string;
  detail?: string;
}

export interface RegionCapturedPayload extends SelectorRequest {
  pngBase64: string;
}

export interface RegionCaptureFailedPayload extends SelectorRequest {
  message: string;
}

export const REGION_CAPTURED = "region-captured";
export const REGION_CAPTURE_FAILED = "mirel:region-capture-failed";
export const REGION_SELECTOR_CLOSED = "region-selector-closed";

export function sameRequest(a: SelectorRequest | null, b: SelectorRequest | null): boolean {
  return a !== null && b !== null && a.sessionId === b.sessionId && a.requestId === b.requestId;
}

/** The request fields of an event payload, or null when they are missing. */
export function requestOf(payload: unknown): SelectorRequest | null {
  if (typeof payload !== "object" || payload === null) return null;
  const { sessionId, requestId } = payload as Record<string, unknown>;
  return typeof sessionId === "string" && typeof requestId === "string"
    ? { sessionId, requestId }
    : null;
}

/** A host failure or any other error as text. */
export function failureText(error: unknown): string {
  return errorText(error, "Something went wrong.");
}

/** PNG bytes of a base64 text. */
export function pngBlob(pngBase64: string): Blob {
  const binary = atob(pngBase64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return new Blob([bytes], { type: "image/png" });
}

/** A fresh random UUID, also where `crypto.randomUUID` is missing. */
export function newRequestId(): string {
  if (typeof crypto.randomUUID === "function") return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const hex = [...bytes].map((b) => b.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
