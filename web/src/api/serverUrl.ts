// Which service the page talks to: validation of a typed address, the effective base address
// and switching servers.
import { KEYS, invoke, settings } from "../bridge";
import type { SettingsStore } from "../bridge";
import { RETIRED_API_URLS, STANDARD_API_URL } from "./buildSettings";

export type ServerUrlCheck = { ok: true; value: string } | { ok: false; reason: string };

const LOCAL_HOSTS = new Set(["localhost", "127.0.0.1", "[::1]"]);

export function validateServerUrl(input: string): ServerUrlCheck {
  const text = input.trim();
  if (!text) return { ok: false, reason: "Enter a server URL." };
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return { ok: false, reason: "That isn't a valid URL." };
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") {
    return { ok: false, reason: "Use an https:// URL." };
  }
  if (url.username || url.password) {
    return { ok: false, reason: "Don't put credentials in the URL." };
  }
  if (url.protocol === "http:" && !LOCAL_HOSTS.has(url.hostname)) {
    return {
      ok: false,
      reason: "Remote servers must use https:// — your password would be sent unencrypted.",
    };
  }
  return { ok: true, value: url.toString().replace(/\/+$/, "") };
}

/** The address a stored value stands for: the standard endpoint when absent, retired or invalid. */
export function effectiveApiUrl(stored: string | null): string {
  if (stored === null) return STANDARD_API_URL;
  const check = validateServerUrl(stored);
  if (!check.ok || RETIRED_API_URLS.includes(check.value)) return STANDARD_API_URL;
  return check.value;
}

export function isCustomServer(baseUrl: string): boolean {
  return baseUrl !== STANDARD_API_URL;
}

// Computed once per page load: switching servers reloads the page.
let pageBaseUrl: string | undefined;

export function currentApiUrl(store: SettingsStore = settings): string {
  pageBaseUrl ??= effectiveApiUrl(store.getItem(KEYS.apiUrl));
  return pageBaseUrl;
}

export interface SwitchServerDeps {
  store: SettingsStore;
  current: string;
  clearToken: () => Promise<unknown>;
  reload: () => void;
}

const defaultSwitchDeps = (): SwitchServerDeps => ({
  store: settings,
  current: currentApiUrl(),
  clearToken: () => invoke("clear_token"),
  reload: () => window.location.reload(),
});

/** Stores a new server address (null: the standard one) and reloads the page. */
export async function switchServer(
  next: string | null,
  deps: SwitchServerDeps = defaultSwitchDeps(),
): Promise<void> {
  if (effectiveApiUrl(next) !== deps.current) {
    // A token belongs to the server that issued it.
    await deps.clearToken().catch(() => undefined);
  }
  if (next === null) deps.store.removeItem(KEYS.apiUrl);
  else deps.store.setItem(KEYS.apiUrl, next);
  deps.reload();
}
