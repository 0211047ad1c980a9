import { afterEach, describe, expect, it } from "vitest";
import { BrowserHost, browserHost, HostError, invoke } from ".";

function desktopHostReplying(reply: object): void {
  const ipc = {
    label: "main",
    post: async () => JSON.stringify(reply),
    channel() {},
    event() {},
  };
  Object.defineProperty(window, "__MIREL_IPC__", { value: ipc, configurable: true });
}

async function failure(run: () => Promise<unknown>): Promise<unknown> {
  return run().then(
    () => "resolved",
    (error: unknown) => error,
  );
}

describe("a desktop host's error reply", () => {
  afterEach(() => {
    delete (window as { __MIREL_IPC__?: unknown }).__MIREL_IPC__;
  });

  it.each([
    [{ err: "Disk full" }, "Disk full", null],
    [
      { err: "Mirel is still listening.", kind: "capture-active" },
      "Mirel is still listening.",
      "capture-active",
    ],
    [{ err: "Managed", kind: "managed-copy" }, "Managed", "managed-copy"],
    [{ err: "Odd kind", kind: 7 }, "Odd kind", null],
  ])("%j rejects with its text and kind", async (reply, message, kind) => {
    desktopHostReplying(reply);
    const error = await failure(() => invoke("install_update"));
    expect(error).toBeInstanceOf(HostError);
    expect(error).toMatchObject({ message, kind });
  });

  it("resolves with the ok value", async () => {
    desktopHostReplying({ ok: { scrollingCapture: true } });
    await expect(invoke("capabilities")).resolves.toEqual({ scrollingCapture: true });
  });
});

describe("the browser stand-in's failures", () => {
  const host = browserHost();
  const pageError = new Error("clipboard blocked");

  it.each([
    ["a thrown string", () => "Selection is empty", "Selection is empty", null],
    [
      "a host reply",
      () => ({ err: "Still listening", kind: "capture-active" }),
      "Still listening",
      "capture-active",
    ],
    ["a HostError", () => new HostError("Managed", "managed-copy"), "Managed", "managed-copy"],
  ])("%s rejects like the desktop host", async (_case, thrown, message, kind) => {
    host.handle("probe", () => {
      throw thrown();
    });
    const error = await failure(() => invoke("probe"));
    expect(error).toBeInstanceOf(HostError);
    expect(error).toMatchObject({ message, kind });
  });

  it("passes the page's own errors through, and names a command it does not know", async () => {
    host.handle("probe", () => {
      throw pageError;
    });
    expect(await failure(() => invoke("probe"))).toBe(pageError);
    const unknown = await failure(() => invoke("no_such_command"));
    expect(unknown).toBeInstanceOf(HostError);
    expect(unknown).toMatchObject({ message: "Command no_such_command not found", kind: null });
  });

  it("offers scrolling capture once a test scripts it", async () => {
    const fresh = new BrowserHost("probe-window");
    await expect(fresh.invoke("capabilities", {})).resolves.toEqual({ scrollingCapture: false });
    fresh.handle("capture_scrolling", () => null);
    await expect(fresh.invoke("capabilities", {})).resolves.toEqual({ scrollingCapture: true });
  });
});
