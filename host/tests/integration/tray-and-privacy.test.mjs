// The tray on the session bus, the quit flow and window privacy, on the real executable: a test
// double of the panel's StatusNotifierWatcher sees the item register and clicks it like a panel.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, afterEach, before, describe, it } from "node:test";
import { promisify } from "node:util";
import {
  StatusNotifierHost,
  WebDriver,
  freshProfile,
  launchApp,
  mirelPids,
  visiblePanels,
  waitFor,
  windowStates,
} from "./mirel-driver.mjs";

const run = promisify(execFile);

/** The panel was hidden in the tray when Mirel last exited: it starts hidden. */
function startHidden(profile) {
  const dir = join(profile.env.XDG_CONFIG_HOME, "ai.mirel.desktop");
  mkdirSync(dir, { recursive: true });
  writeFileSync(
    join(dir, ".window-state.json"),
    JSON.stringify({
      main: { x: 50, y: 60, width: 380, height: 520, maximized: false, visible: false, decorated: true, fullscreen: false },
    }),
  );
}

const windowStateFile = (profile) => join(profile.env.XDG_CONFIG_HOME, "ai.mirel.desktop", ".window-state.json");

// The page keeps every host event it receives, next to its own handling. It keeps the quit
// confirmation to itself, as while its close dialog is open: the page's own answer (quit at once
// outside a live session) is desktop-integration.test.mjs's; here it is the host's side.
const RECORD_EVENTS = `const ipc = window.__MIREL_IPC__; const own = ipc.onEvent; window.__events = [];
  ipc.onEvent = (name, payload) => { window.__events.push([name, payload]);
    if (own && name !== "mirel:confirm-quit") own(name, payload); }; return null;`;

describe("tray icon and menu through a StatusNotifierWatcher", () => {
  let profile;
  let host;
  let driver;
  let page;
  let item;

  before(async () => {
    profile = freshProfile();
    startHidden(profile);
    host = await StatusNotifierHost.start(profile.env);
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await page.ready();
    await page.execute(RECORD_EVENTS);
    item = await host.item();
  });

  after(async () => {
    await page?.close();
    await driver?.stop();
    await host?.stop();
    profile?.dispose();
  });

  const events = () => page.execute("return window.__events");

  it("registers the item with its id, tooltip, icon and the menu of ids, texts and separators", async () => {
    const { properties } = await host.request({ cmd: "properties", item });
    assert.equal(properties.Id, "mirel-tray");
    assert.equal(properties.ToolTip[2], "Mirel: interview copilot");
    assert.equal(properties.ItemIsMenu, false, "a primary click activates instead of opening the menu");
    assert.ok(properties.IconPixmap.length > 0 && properties.IconPixmap.every(([w, h, n]) => n === w * h * 4));
    const menu = (await host.menu(item)).map(({ label, enabled, type }) => [label, enabled, type]);
    assert.deepEqual(menu, [
      ["Mirel 0.1.59", false, "standard"],
      ["", true, "separator"],
      ["Open Mirel", true, "standard"],
      ["New session\u2026", true, "standard"],
      ["Past sessions", true, "standard"],
      ["", true, "separator"],
      ["Mirel on the web", true, "standard"],
      ["Settings", true, "standard"],
      ["", true, "separator"],
      ["Quit Mirel", true, "standard"],
    ]);
  });

  it("leaves a hidden panel hidden for the web item and shows it on Activate", async () => {
    assert.deepEqual(await visiblePanels(), [], "the panel starts hidden");
    await host.choose(item, "Mirel on the web");
    await waitFor(async () => (await events()).some(([name, id]) => name === "mirel:tray" && id === "web"), {
      what: "mirel:tray web",
    });
    assert.deepEqual(await visiblePanels(), []);

    await host.request({ cmd: "activate", item });
    await waitFor(visiblePanels, { what: "the panel after Activate" });
  });

  it("shows the panel and tells the page for Past sessions", async () => {
    await page.invoke("window|hide");
    await waitFor(async () => (await visiblePanels()).length === 0, { what: "the panel to hide" });
    await host.choose(item, "Past sessions");
    await waitFor(visiblePanels, { what: "the panel after Past sessions" });
    await waitFor(async () => (await events()).some(([name, id]) => name === "mirel:tray" && id === "history"), {
      what: "mirel:tray history",
    });
  });

  it("asks the page to confirm a quit during a capture, and quits on a second choice within 5 s", async () => {
    const started = await page.invoke("start_capture", {
      captureId: 3,
      systemAudio: true,
      micDeviceId: null,
      systemDevice: null,
      onEvent: "__CHANNEL__:9",
    });
    assert.equal(started.ok?.mic, true, JSON.stringify(started));
    await page.invoke("window|hide");
    await waitFor(async () => (await visiblePanels()).length === 0, { what: "the panel to hide" });

    await host.choose(item, "Quit Mirel");
    await waitFor(async () => (await events()).some(([name, payload]) => name === "mirel:confirm-quit" && payload === null), {
      what: "mirel:confirm-quit",
    });
    await waitFor(visiblePanels, { what: "the panel brought forward" });
    assert.equal((await mirelPids(profile)).length, 1, "Mirel keeps running while the page asks");

    await host.choose(item, "Quit Mirel");
    await waitFor(async () => (await mirelPids(profile)).length === 0, { what: "Mirel to exit" });
    assert.ok(existsSync(windowStateFile(profile)));
  });
});

describe("quitting and start-up without a tray host", () => {
  const launched = [];
  afterEach(() => {
    for (const app of launched.splice(0)) app.child.kill("SIGKILL");
  });

  it("quits at once with status 0 and the window state written when no capture runs", async () => {
    const profile = freshProfile();
    const host = await StatusNotifierHost.start(profile.env);
    try {
      const app = launchApp(profile.env);
      launched.push(app);
      const item = await host.item();
      await waitFor(visiblePanels, { what: "the panel" });
      await host.choose(item, "Quit Mirel");
      assert.deepEqual(await app.exited, { code: 0, signal: null }, app.output());
      assert.ok(existsSync(windowStateFile(profile)));
    } finally {
      await host.stop();
      profile.dispose();
    }
  });

  it("starts without a tray host on the bus and says so in one line", async () => {
    const profile = freshProfile();
    try {
      const app = launchApp(profile.env);
      launched.push(app);
      await waitFor(visiblePanels, { what: "the panel" });
      // The tray is looked for after the panel shows: wait for its line, then count.
      const trayLines = () => app.output().split("\n").filter((line) => line.startsWith("mirel: no tray icon: "));
      await waitFor(() => trayLines().length > 0, { what: "the no-tray line" });
      assert.equal(trayLines().length, 1, app.output());
      app.child.kill("SIGTERM");
      assert.deepEqual(await app.exited, { code: 0, signal: null });
    } finally {
      profile.dispose();
    }
  });
});

describe("window privacy on X11", () => {
  let profile;
  let driver;
  let page;
  let panel;

  before(async () => {
    profile = freshProfile();
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await page.ready();
    [panel] = await waitFor(visiblePanels, { what: "the panel" });
  });

  after(async () => {
    await page?.close();
    await driver?.stop();
    profile?.dispose();
  });

  const status = (requested) => ({
    platform: "linux",
    temporaryCapture: false,
    windows: [{ label: "main", requested, mode: "unsupported", error: null }],
  });
  const skipped = async () => (await windowStates(panel)).includes("_NET_WM_STATE_SKIP_TASKBAR");

  it("reports the panel alone, with capture protection unsupported", async () => {
    assert.deepEqual(await page.invoke("window_privacy_status"), { ok: status(false) });
    assert.deepEqual(await page.invoke("set_window_privacy", { shield: true, hideFromTaskbar: false }), {
      ok: status(true),
    });
    assert.deepEqual(await page.invoke("window_privacy_status"), { ok: status(true) });
  });

  it("takes the panel off the taskbar and keeps it off when another client puts it back", async () => {
    assert.deepEqual(await page.invoke("set_window_privacy", { shield: true, hideFromTaskbar: true }), {
      ok: status(true),
    });
    const states = await windowStates(panel);
    assert.ok(states.includes("_NET_WM_STATE_SKIP_TASKBAR") && states.includes("_NET_WM_STATE_SKIP_PAGER"), states);

    // Through the window manager, and by deleting the property behind its back.
    await run("wmctrl", ["-i", "-r", panel, "-b", "remove,skip_taskbar"]);
    await waitFor(skipped, { what: "the flag to come back after wmctrl" });
    await run("xprop", ["-id", panel, "-remove", "_NET_WM_STATE"]);
    await waitFor(skipped, { what: "the flag to come back after xprop -remove" });

    assert.deepEqual(await page.invoke("set_window_privacy", { shield: false, hideFromTaskbar: false }), {
      ok: status(false),
    });
    assert.equal(await skipped(), false);
  });
});
