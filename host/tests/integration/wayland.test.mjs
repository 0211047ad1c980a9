// The real `mirel` in a Wayland session (weston, headless): through XWayland it runs on X11 and
// its X11 facilities work for X11 windows; with no X server at all it starts on Wayland and
// what Wayland withholds is reported, not crashed on. Runs under
// `MIREL_DESKTOP_SESSION=wayland scripts/desktop-env`; skipped on an X11 desktop.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { promisify } from "node:util";
import {
  attachToApp,
  decodePng,
  freePort,
  freshProfile,
  launchApp,
  sleep,
  testWindow,
  visiblePanels,
  waitFor,
} from "./mirel-driver.mjs";

const run = promisify(execFile);
// What the compositor shows, Wayland windows included (weston's screenshooter).
async function compositorScreen() {
  const folder = mkdtempSync(join(tmpdir(), "mirel-weston-shot-"));
  try {
    await run("weston-screenshooter", [], { cwd: folder });
    const [file] = readdirSync(folder);
    return decodePng(readFileSync(join(folder, file)));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function blackShare({ rgba }) {
  let black = 0;
  for (let i = 0; i < rgba.length; i += 4) if (rgba[i] + rgba[i + 1] + rgba[i + 2] === 0) black++;
  return black / (rgba.length / 4);
}

const inWayland = process.env.XDG_SESSION_TYPE === "wayland" && Boolean(process.env.WAYLAND_DISPLAY);

describe("in a Wayland session", { skip: !inWayland && "needs MIREL_DESKTOP_SESSION=wayland" }, () => {
  const cleanups = [];
  after(async () => {
    for (const cleanup of cleanups.reverse()) await cleanup().catch(() => {});
  });

  // The app with a WebDriver page; `withoutX` takes the X server away from it.
  async function start({ withoutX = false } = {}) {
    const profile = freshProfile();
    cleanups.push(async () => profile.dispose());
    const port = await freePort();
    profile.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${port}`;
    if (withoutX) delete profile.env.DISPLAY;
    const app = launchApp(profile.env, ["--automation"]);
    cleanups.push(async () => app.child.kill("SIGKILL"));
    const { driver, page } = await attachToApp(profile.env, port, app);
    cleanups.push(() => driver.stop());
    return { app, page };
  }

  // Both channels deliver frames for a second: capture does not depend on the display.
  async function capturesAudio(page) {
    await page.execute("window.__got = []; window.__MIREL_IPC__.onChannel = (id, m) => window.__got.push(m);");
    const started = await page.invoke("start_capture", {
      captureId: 3,
      systemAudio: true,
      micDeviceId: null,
      systemDevice: null,
      onEvent: "__CHANNEL__:5",
    });
    assert.deepEqual(started, { ok: { mic: true, system: true, micError: null, systemError: null } });
    await waitFor(
      async () => {
        const got = await page.execute("return window.__got;");
        return [0, 1].every((channel) => got.filter((m) => m.kind === "frame" && m.channel === channel).length >= 10);
      },
      { what: "frames on both channels" },
    );
    assert.deepEqual(await page.invoke("stop_capture", { captureId: 3 }), { ok: null });
  }

  it("runs through XWayland: the panel is an X11 window, the bridge and audio work, screenshots say why they can't", async () => {
    const { app, page } = await start();
    await waitFor(visiblePanels, { what: "the panel on the X display" });
    assert.match(app.output(), /display: Wayland session, running through XWayland/);
    assert.deepEqual(await page.invoke("display_session"), { ok: { session: "xwayland" } });
    // The wheel input a scrolling capture needs is X11's, and XWayland shows no other window.
    assert.deepEqual(await page.invoke("capabilities"), { ok: { scrollingCapture: false } });
    assert.deepEqual(await page.invoke("app|name"), { ok: "Mirel" });

    // XWayland gives an X client only its own windows and a black root, though the compositor
    // shows the desktop, an X11 window and a Wayland window: a screenshot says so, not black.
    const pattern = await testWindow("pattern", 100, 100);
    cleanups.push(() => pattern.close());
    const native = spawn("weston-simple-shm", [], { stdio: "ignore" });
    cleanups.push(async () => native.kill());
    await waitFor(async () => blackShare(await compositorScreen()) < 0.05, { what: "the compositor's desktop" });
    assert.deepEqual(await page.invoke("capture_screen"), {
      err: "Screen capture unavailable: a Wayland session doesn't let applications read the screen",
    });

    await capturesAudio(page);
  });

  it("starts on Wayland when no X server answers, and says what it cannot do instead of crashing", async () => {
    const before = new Set(await visiblePanels());
    const { app, page } = await start({ withoutX: true });
    assert.match(app.output(), /display: Wayland session without an X server/);
    assert.deepEqual(await page.invoke("display_session"), { ok: { session: "wayland" } });
    assert.deepEqual(await page.invoke("capabilities"), { ok: { scrollingCapture: false } });
    // A Wayland window: nothing new on the X display.
    await sleep(500);
    assert.deepEqual((await visiblePanels()).filter((id) => !before.has(id)), []);

    assert.deepEqual(await page.invoke("capture_screen"), {
      err: "Screen capture unavailable: a Wayland session doesn't let applications read the screen",
    });
    const privacy = await page.invoke("set_window_privacy", { shield: true, hideFromTaskbar: true });
    assert.match(JSON.stringify(privacy), /doesn't let an application leave the taskbar/);
    const status = await page.invoke("window_privacy_status");
    assert.ok(status.ok.windows.every((w) => w.mode === "unsupported" || w.mode === null), JSON.stringify(status));

    const shortcut = await page.invoke("global_shortcut|register", {
      shortcuts: ["CommandOrControl+Shift+9"],
      handler: "__CHANNEL__:9",
    });
    assert.match(shortcut.err ?? "", /Global shortcuts aren't available in this Wayland session\./);

    await capturesAudio(page);
    assert.equal(app.child.exitCode, null, app.output());
  });
});
