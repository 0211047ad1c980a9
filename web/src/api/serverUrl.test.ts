import { describe, expect, it, vi } from "vitest";
import { KEYS, LocalSettingsStore } from "../bridge";
import { RETIRED_API_URLS, STANDARD_API_URL } from "./buildSettings";
import { effectiveApiUrl, switchServer, validateServerUrl } from "./serverUrl";

describe("validateServerUrl", () => {
  it.each([
    ["", "Enter a server URL."],
    ["   ", "Enter a server URL."],
    ["not a url", "That isn't a valid URL."],
    ["ftp://files.example.com", "Use an https:// URL."],
    ["localhost:8787", "Use an https:// URL."],
    ["https://me:secret@api.example.com", "Don't put credentials in the URL."],
    ["https://me@api.example.com", "Don't put credentials in the URL."],
    [
      "http://api.example.com",
      "Remote servers must use https:// — your password would be sent unencrypted.",
    ],
    [
      "http://10.0.0.5:8787",
      "Remote servers must use https:// — your password would be sent unencrypted.",
    ],
  ])("refuses %j", (input, reason) => {
    expect(validateServerUrl(input)).toEqual({ ok: false, reason });
  });

  it.each([
    ["http://127.0.0.1:8787/", "http://127.0.0.1:8787"],
    ["  http://localhost:9000//  ", "http://localhost:9000"],
    ["http://[::1]:8787", "http://[::1]:8787"],
    ["https://api.example.com", "https://api.example.com"],
    ["HTTPS://API.Example.com/base/", "https://api.example.com/base"],
  ])("accepts %j as %j", (input, value) => {
    expect(validateServerUrl(input)).toEqual({ ok: true, value });
  });
});

describe("effectiveApiUrl", () => {
  it.each([
    ["absent", null, STANDARD_API_URL],
    ["a retired endpoint", RETIRED_API_URLS[0]!, STANDARD_API_URL],
    ["the other retired endpoint, with a slash", `${RETIRED_API_URLS[1]!}/`, STANDARD_API_URL],
    ["plain http to a remote host", "http://api.example.com", STANDARD_API_URL],
    ["garbage", "::::", STANDARD_API_URL],
    ["a custom server", "https://mirel.example.org/", "https://mirel.example.org"],
    ["the local service", "http://localhost:8787", "http://localhost:8787"],
  ])("%s", (_name, stored, expected) => {
    expect(effectiveApiUrl(stored)).toBe(expected);
  });
});

describe("switchServer", () => {
  function setup(current: string, stored: string | null) {
    const store = new LocalSettingsStore(() => undefined);
    if (stored !== null) store.setItem(KEYS.apiUrl, stored);
    const order: string[] = [];
    const deps = {
      store,
      current,
      clearToken: vi.fn(async () => {
        order.push("clear");
        throw "keychain locked";
      }),
      reload: vi.fn(() => order.push(`reload:${store.getItem(KEYS.apiUrl)}`)),
    };
    return { store, deps, order };
  }

  it("clears the token before storing a different server, then reloads", async () => {
    const { deps, order } = setup(STANDARD_API_URL, null);
    await switchServer("https://mirel.example.org", deps);
    expect(order).toEqual(["clear", "reload:https://mirel.example.org"]);
  });

  it("keeps the token when the effective address does not change", async () => {
    const { deps, order } = setup("https://mirel.example.org", "https://mirel.example.org");
    await switchServer("https://mirel.example.org", deps);
    expect(order).toEqual(["reload:https://mirel.example.org"]);
  });

  it("going back to the standard server removes the key", async () => {
    const { deps, order, store } = setup("https://mirel.example.org", "https://mirel.example.org");
    await switchServer(null, deps);
    expect(order).toEqual(["clear", "reload:null"]);
    expect(store.keys()).toEqual([]);
  });
});
