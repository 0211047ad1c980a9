// Links to the service's web site, opened in the system browser.
import { invoke } from "../bridge";
import { WEB_URL } from "./buildSettings";
import { withQuery } from "./query";

export type LinkPlace = "settings" | "tray" | "report";

export function webUrl(
  path: string,
  place?: LinkPlace,
  query: Record<string, string> = {},
): string {
  const tracking = place ? { utm_source: "mirel-desktop", utm_campaign: place } : {};
  return WEB_URL + withQuery(path, { ...query, ...tracking });
}

export function reportProblemUrl(): string {
  return webUrl("/contact", "report", { topic: "report" });
}

export async function openInBrowser(url: string): Promise<void> {
  await invoke("opener|open_url", { url }).catch(() => undefined);
}
