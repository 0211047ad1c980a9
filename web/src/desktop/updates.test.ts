import { describe, expect, it, vi } from "vitest";
import { HostError } from "../bridge";
import {
  GATE_QUESTIONS,
  UPDATE_TEXTS,
  UpdateStore,
  bannerText,
  installFailureText,
  headerButton,
  type DownloadEvent,
  type UpdateHost,
  type UpdateInfo,
  type UpdateState,
} from "./updates";

const release: UpdateInfo = { version: "0.2.0", currentVersion: "0.1.59", notes: "Faster answers" };

function setup(overrides: Partial<UpdateHost> = {}) {
  let now = 0;
  let finishDownload: (() => void) | undefined;
  let events: ((event: DownloadEvent) => void) | undefined;
  const host: UpdateHost = {
    check: vi.fn(async () => release),
    download: vi.fn(
      (onEvent) =>
        new Promise<void>((resolve) => {
          events = onEvent;
          finishDownload = resolve;
        }),
    ),
    install: vi.fn(async () => undefined),
    ...overrides,
  };
  const store = new UpdateStore(
    host,
    () => "https://api.example",
    () => now,
  );
  return {
    store,
    host,
    tick: (ms: number) => (now += ms),
    progress: (event: DownloadEvent) => events?.(event),
    finish: () => finishDownload?.(),
  };
}

const LISTENING =
  "Mirel is still listening. End the session (or stop the audio test), then restart to update.";
const STORE_COPY = "This copy of Mirel is updated by the Microsoft Store.";

describe("the line for a failed install, decided by the host's kind", () => {
  it.each([
    ["still listening", new HostError(LISTENING, "capture-active"), LISTENING],
    ["a store-managed copy", new HostError(STORE_COPY, "managed-copy"), STORE_COPY],
    ["the same words without a kind", new HostError(LISTENING), UPDATE_TEXTS.installFailed],
    [
      "a kind this page does not know",
      new HostError("Disk full", "disk-full"),
      UPDATE_TEXTS.installFailed,
    ],
    ["a plain host failure", new HostError("Update failed: disk full"), UPDATE_TEXTS.installFailed],
    ["a failure from the page", new Error("capture-active"), UPDATE_TEXTS.installFailed],
    [
      "an explained kind without text",
      new HostError("", "managed-copy"),
      UPDATE_TEXTS.installFailed,
    ],
  ])("%s", (_case, failure, line) => {
    expect(installFailureText(failure)).toBe(line);
  });
});

describe("the update store", () => {
  it("offers a release, forgets it when the server stops offering it, and logs a failed check", async () => {
    const { store, host } = setup();
    await store.check();
    expect(store.getState()).toMatchObject({ phase: "available", info: release });
    vi.mocked(host.check).mockResolvedValueOnce(null);
    await store.check();
    expect(store.getState()).toMatchObject({ phase: "idle", info: null });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.mocked(host.check).mockRejectedValueOnce(new HostError("Update check failed: timeout"));
    await store.check();
    expect(warn).toHaveBeenCalledWith("Update check skipped:", "Update check failed: timeout");
    expect(store.getState().phase).toBe("idle");
    warn.mockRestore();
  });

  it("checks on focus only when the last good check is ten minutes old", async () => {
    const { store, host, tick } = setup();
    await store.check();
    tick(599_999);
    store.checkOnFocus();
    expect(host.check).toHaveBeenCalledTimes(1);
    tick(1);
    store.checkOnFocus();
    expect(host.check).toHaveBeenCalledTimes(2);
  });

  it("downloads with throttled progress, then installs", async () => {
    const { store, host, tick, progress, finish } = setup();
    await store.check();
    const done = store.updateAndRestart();
    progress({ kind: "downloading", downloaded: 10, total: 100 });
    progress({ kind: "downloading", downloaded: 20, total: 100 });
    expect(store.getState()).toMatchObject({
      phase: "downloading",
      downloaded: 10,
      installWhenReady: true,
    });
    tick(200);
    progress({ kind: "downloading", downloaded: 55, total: 100 });
    expect(bannerText(store.getState())).toBe(
      "Downloading Mirel 0.2.0 · 55% — Mirel restarts when it's done.",
    );
    progress({ kind: "verifying" });
    expect(bannerText(store.getState())).toBe("Checking Mirel 0.2.0…");
    finish();
    await done;
    expect(host.install).toHaveBeenCalledOnce();
    expect(store.getState().phase).toBe("installing");
  });

  it("Not now keeps downloading and waits; a failed download offers it again", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { store, host, finish } = setup();
    await store.check();
    const done = store.updateAndRestart();
    store.notNow();
    expect(bannerText(store.getState())).toBe(
      "Downloading Mirel 0.2.0… — it installs when you restart.",
    );
    finish();
    await done;
    expect(store.getState().phase).toBe("ready");
    expect(host.install).not.toHaveBeenCalled();

    const failing = setup({
      download: vi.fn(async () => Promise.reject(new HostError("Update download failed: 404"))),
    });
    await failing.store.check();
    await failing.store.updateAndRestart();
    expect(failing.store.getState()).toMatchObject({
      phase: "available",
      error: UPDATE_TEXTS.downloadFailed,
    });
    warn.mockRestore();
  });

  it("an install failure leaves the update ready with the line for its kind", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const refusal = new HostError(LISTENING, "capture-active");
    const { store, finish } = setup({ install: vi.fn(async () => Promise.reject(refusal)) });
    await store.check();
    const done = store.updateAndRestart();
    finish();
    await done;
    expect(store.getState()).toMatchObject({
      phase: "ready",
      installWhenReady: false,
      error: LISTENING,
    });
    expect(warn).toHaveBeenCalledWith("Update install failed:", LISTENING);
    warn.mockRestore();
  });

  it("installs nothing while the live view is open", async () => {
    const { store, host, finish } = setup();
    await store.check();
    store.setLiveActive(true);
    const done = store.updateAndRestart();
    finish();
    await done;
    expect(host.install).not.toHaveBeenCalled();
    expect(store.getState()).toMatchObject({ phase: "ready", installWhenReady: false });
  });
});

describe("the gate before a session", () => {
  it("refuses while installing", async () => {
    const { store, finish } = setup({ install: () => new Promise(() => undefined) });
    await store.check();
    void store.updateAndRestart();
    finish();
    await vi.waitFor(() => expect(store.getState().phase).toBe("installing"));
    const ask = vi.fn(async () => "ok");
    await expect(store.gate(ask)).resolves.toBe(false);
    expect(ask).toHaveBeenCalledWith(GATE_QUESTIONS.restarting);
  });

  it("Start now, update later starts; the install waits until the live view closes", async () => {
    const { store, host, finish } = setup();
    await store.check();
    const done = store.updateAndRestart();
    await expect(store.gate(async () => "start")).resolves.toBe(true);
    store.setLiveActive(true);
    finish();
    await done;
    expect(host.install).not.toHaveBeenCalled();
    expect(store.getState().phase).toBe("ready");
  });

  it("Wait for the update refuses the start and installs once downloaded", async () => {
    const { store, host, finish } = setup();
    await store.check();
    const done = store.updateAndRestart();
    await expect(store.gate(async () => "wait")).resolves.toBe(false);
    expect(store.getState().installWhenReady).toBe(true);
    finish();
    await done;
    expect(host.install).toHaveBeenCalledOnce();
  });

  it("lets the session start when nothing is pending", async () => {
    const ask = vi.fn();
    await expect(setup().store.gate(ask)).resolves.toBe(true);
    expect(ask).not.toHaveBeenCalled();
  });
});

describe("update texts", () => {
  const base: UpdateState = {
    phase: "idle",
    info: release,
    downloaded: 0,
    total: null,
    verifying: false,
    installWhenReady: false,
    error: null,
  };
  it.each([
    [{ phase: "idle" }, null, null],
    [{ phase: "available" }, "Mirel 0.2.0 is available.", "Update to 0.2.0"],
    [
      { phase: "downloading", installWhenReady: true, downloaded: 1, total: 3 },
      "Downloading Mirel 0.2.0 · 33% — Mirel restarts when it's done.",
      "Updating · 33%",
    ],
    [
      { phase: "ready" },
      "Mirel 0.2.0 is ready. Restarting closes Mirel for a moment.",
      "Restart to update",
    ],
    [{ phase: "installing" }, "Installing — Mirel will restart…", "Restarting…"],
  ] as const)("%o", (patch, banner, button) => {
    const state = { ...base, ...patch };
    expect(bannerText(state)).toBe(banner);
    expect(headerButton(state)?.label ?? null).toBe(button);
  });

  it("the header's tooltip says what is offered", () => {
    expect(headerButton({ ...base, phase: "available" })?.tooltip).toBe(
      "Mirel 0.2.0 is available (you have 0.1.59). Update and restart.",
    );
    expect(headerButton({ ...base, phase: "ready" })?.tooltip).toBe("Install Mirel 0.2.0");
  });
});
