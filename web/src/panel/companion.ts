// The read-only phone link of a session: created and stopped on the service, drawn as a QR code.
import QRCode from "qrcode";
import { apiClient, path, WEB_URL } from "../api";

export const companionApi = {
  startCompanion: (sessionId: string) =>
    apiClient.call<{ code: string }>(path`/v1/sessions/${sessionId}/companion`, {
      method: "POST",
    }),
  stopCompanion: (sessionId: string) =>
    apiClient.call<void>(path`/v1/sessions/${sessionId}/companion`, { method: "DELETE" }),
};

export type CompanionApi = typeof companionApi;

export function companionLink(code: string, webUrl: string = WEB_URL): string {
  return `${new URL(webUrl).origin}/companion#${code}`;
}

/** The QR code's dark modules as one SVG path, with a 2-module border; `size` counts the border. */
export function qrPath(text: string): { size: number; d: string } {
  const { modules } = QRCode.create(text, { errorCorrectionLevel: "M" });
  const border = 2;
  let d = "";
  for (let row = 0; row < modules.size; row++) {
    for (let col = 0; col < modules.size; col++) {
      if (modules.get(row, col)) d += `M${col + border} ${row + border}h1v1h-1z`;
    }
  }
  return { size: modules.size + border * 2, d };
}
