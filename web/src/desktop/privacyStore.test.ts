import { describe, expect, it } from "vitest";
import { HostError, LocalSettingsStore } from "../bridge";
import type { PrivacyStatus, WindowPrivacyEntry } from "../bridge/desktopShell";
import { DesktopPrefs } from "./preferences";
import {
  PRIVACY_TEXTS,
  PrivacyStore,
  privacyStatusLine,
  type PrivacyHost,
  type PrivacyState,
} from "./privacyStore";

const win = (
  label: string,
  requested: boolean,
  mode: WindowPrivacyEntry["mode"],
  error: string | null = null,
) => ({
  label,
  requested,
  mode,
  error,
});
const status = (
  windows: WindowPrivacyEntry[],
  extra: Partial<PrivacyStatus> = {},
): PrivacyStatus => ({
  platform: "windows",
  temporaryCapture: false,
  windows,
  ...extra,
});
const state = (patch: Partial<PrivacyState>, shield = true): PrivacyState => ({
  prefs: { shield, hideFromTaskbar: false, chosen: true },
  status: null,
  busy: false,
  error: null,
  ...patch,
});

describe("privacy status line", () => {
  it.each([
    ["applying", state({ busy: true, error: "x" }), PRIVACY_TEXTS.applying, "info"],
    ["a failure", state({ error: "main: nope" }), PRIVACY_TEXTS.failed, "warning"],
    ["not checked", state({}), PRIVACY_TEXTS.unchecked, "warning"],
    [
      "Linux cannot verify",
      state({ status: status([win("main", true, "unsupported")], { platform: "linux" }) }),
      PRIVACY_TEXTS.unverifiable,
      "warning",
    ],
    ["no main window", state({ status: status([]) }), PRIVACY_TEXTS.unconfirmed, "warning"],
    [
      "a window with an error",
      state({ status: status([win("main", true, "excluded"), win("region", true, null, "gone")]) }),
      PRIVACY_TEXTS.unconfirmed,
      "warning",
    ],
    [
      "blanked instead of excluded",
      state({ status: status([win("main", true, "blanked")]) }),
      PRIVACY_TEXTS.unconfirmed,
      "warning",
    ],
    [
      "temporary exclusion while capturing",
      state({ status: status([win("main", true, "excluded")], { temporaryCapture: true }) }, false),
      PRIVACY_TEXTS.temporary,
      "info",
    ],
    [
      "on and confirmed",
      state({ status: status([win("main", true, "excluded")]) }),
      PRIVACY_TEXTS.on,
      "success",
    ],
    [
      "off and confirmed",
      state({ status: status([win("main", false, "off")]) }, false),
      PRIVACY_TEXTS.off,
      "info",
    ],
    [
      "differs from the saved choice",
      state({ status: status([win("main", false, "off")]) }, true),
      PRIVACY_TEXTS.differs,
      "warning",
    ],
  ])("%s", (_name, input, text, tone) => {
    expect(privacyStatusLine(input)).toEqual({ text, tone });
  });
});

describe("applying the privacy choice", () => {
  function deferredHost() {
    const pending: Array<{ shield: boolean; resolve: (s: PrivacyStatus) => void }> = [];
    let reads = 0;
    const host: PrivacyHost = {
      set: (shield) => new Promise((resolve) => pending.push({ shield, resolve })),
      status: async () => {
        reads++;
        return status([win("main", false, "off")]);
      },
    };
    return { host, pending, reads: () => reads };
  }
  const answer = (shield: boolean) => status([win("main", shield, shield ? "excluded" : "off")]);

  it("three quick changes show only the last one's status", async () => {
    const { host, pending } = deferredHost();
    const prefs = new DesktopPrefs(new LocalSettingsStore(() => undefined));
    const store = new PrivacyStore(host, prefs);
    const all = [
      store.choose({ shield: true }),
      store.choose({ shield: false }),
      store.choose({ shield: true }),
    ];
    for (let i = 0; i < 3; i++) {
      await settle(() => pending.length > i);
      pending[i]!.resolve(answer(pending[i]!.shield));
      await Promise.resolve();
      if (i < 2) expect(store.getState().status).toBeNull();
    }
    await Promise.all(all);
    expect(pending.map((p) => p.shield)).toEqual([true, true, true]);
    expect(store.getState()).toMatchObject({
      busy: false,
      status: answer(true),
      prefs: { shield: true, chosen: true },
    });
    expect(prefs.privacy()).toEqual({ shield: true, hideFromTaskbar: false, chosen: true });
  });

  it("a failure becomes the error and a status read waits while applying", async () => {
    const { host, pending, reads } = deferredHost();
    const store = new PrivacyStore(host, new DesktopPrefs(new LocalSettingsStore(() => undefined)));
    const applying = store.apply();
    await settle(() => pending.length === 1);
    await store.refresh();
    expect(reads()).toBe(0);
    host.set = () => Promise.reject(new HostError("main: Could not update taskbar visibility: no"));
    pending[0]!.resolve(answer(false));
    await applying;
    await store.apply();
    expect(store.getState()).toMatchObject({
      busy: false,
      error: "main: Could not update taskbar visibility: no",
    });
    await store.refresh();
    expect(reads()).toBe(1);
  });
});

async function settle(condition: () => boolean): Promise<void> {
  for (let i = 0; i < 100 && !condition(); i++) await Promise.resolve();
  expect(condition()).toBe(true);
}
