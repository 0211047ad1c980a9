// The page's desktop integration on the real executable: the window's close button through the
// page's close dialog, a global shortcut pressed in another window, a combination another X client
// holds, the taskbar choice, a tray entry and the update banner fed by a signed release.
import assert from "node:assert/strict";
import { execFile, execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";
import {
  StatusNotifierHost,
  WebDriver,
  freePort,
  freshProfile,
  launchApp,
  mirelBinary,
  mirelPids,
  publishRelease,
  startService,
  testCertificates,
  testWindow,
  visiblePanels,
  waitFor,
  listening,
  windowStates,
} from "./mirel-driver.mjs";
import { click } from "./live-flow.mjs";

const run = promisify(execFile);

// A copy of the built app in a release folder of its own, the kind the updater looks after.
function installedCopy(root) {
  const folder = join(root, "mirel");
  mkdirSync(join(folder, "share", "applications"), { recursive: true });
  writeFileSync(join(folder, "share", "applications", "ai.mirel.desktop.desktop"), "[Desktop Entry]\nName=Mirel\n");
  copyFileSync(mirelBinary, join(folder, "mirel"));
  execFileSync("chmod", ["755", join(folder, "mirel")]);
  return join(folder, "mirel");
}

const pageHas = (page, text) => page.execute("return document.body.innerText.includes(arguments[0])", [text]);

// Presses a combination in the page's shortcut recorder of one action, as a user would.
const RECORD = `(action, key, code) => {
  const row = document.querySelector('.shortcut-row[data-action="' + action + '"]');
  const button = row.querySelector('.shortcut-key');
  button.focus();
  button.click();
  return new Promise((done) => setTimeout(() => {
    button.dispatchEvent(new KeyboardEvent("keydown", { key, code, ctrlKey: true, altKey: action !== "toggleWindow",
      shiftKey: action === "toggleWindow", bubbles: true, cancelable: true }));
    setTimeout(() => done(row.innerText), 50);
  }, 50));
}`;

describe("desktop integration in the real app", () => {
  let work;
  let service;
  let profile;
  let tray;
  let app;
  let driver;
  let page;
  let panel;
  const cleanups = [];

  before(async () => {
    work = mkdtempSync(join(tmpdir(), "mirel-desktop-"));
    execFileSync("minisign", ["-G", "-W", "-p", join(work, "key.pub"), "-s", join(work, "key.sec")], { stdio: "ignore" });
    const certificates = await testCertificates(work);
    const data = join(work, "service");
    writeFileSync(join(work, "mirel-0.2.0-linux-x86_64.tar.zst"), "a release");
    await publishRelease(data, {
      file: join(work, "mirel-0.2.0-linux-x86_64.tar.zst"),
      version: "0.2.0",
      key: join(work, "key.sec"),
      notes: "Faster answers",
    });
    service = await startService({ dataDir: data, tls: certificates });

    profile = freshProfile();
    Object.assign(profile.env, {
      MIREL_TEST_UPDATE_PUBKEY: readFileSync(join(work, "key.pub")).toString("base64"),
      MIREL_TEST_CA_FILE: certificates.ca,
    });
    tray = await StatusNotifierHost.start(profile.env);
    const port = await freePort();
    profile.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${port}`;
    app = launchApp(profile.env, ["--automation"], { binary: installedCopy(join(work, "apps")) });
    await waitFor(() => listening(port), { timeoutMs: 60000, what: "the app's automation port" });
    driver = await WebDriver.start(profile.env, { target: `127.0.0.1:${port}` });
    page = await driver.session();
    await page.ready({ timeoutMs: 60000 });
    // A stored sign-in and the HTTPS service as the server: the page cannot reach the account
    // (the page's browser does not know the test CA) and starts on Home, offline; the host's
    // update check trusts the CA.
    await page.invoke("save_token", { token: "offline-token" });
    await page.execute("localStorage.setItem('mirel.apiUrl', arguments[0]); location.reload();", [service.url]);
    await page.ready({ timeoutMs: 60000 });
    [panel] = await waitFor(visiblePanels, { what: "the panel" });
  });

  after(async () => {
    // The keyring is the desktop's, shared with the tests after this one.
    await page?.invoke("clear_token").catch(() => {});
    await page?.close();
    await driver?.stop();
    app?.child.kill("SIGKILL");
    for (const cleanup of cleanups.reverse()) await cleanup().catch(() => {});
    await tray?.stop();
    await service?.stop();
    profile?.dispose();
    rmSync(work, { recursive: true, force: true });
  });

  it("shows the update banner for the newer signed release the service offers", async () => {
    await waitFor(() => pageHas(page, "Mirel 0.2.0 is available."), { what: "the update banner" });
    assert.ok(await pageHas(page, "Faster answers"));
    assert.ok(await pageHas(page, "Update & restart"));
  });

  it("opens the history view for the tray's Past sessions", async () => {
    const item = await tray.item();
    await tray.choose(item, "Past sessions");
    await waitFor(() => page.execute("return document.querySelector('h1')?.textContent === 'History'"), {
      what: "the history view",
    });
  });

  it("takes the panel off the taskbar from Settings", async () => {
    await click(page, "^Settings$");
    await waitFor(() => pageHas(page, "Hide from the taskbar"), { what: "Settings" });
    assert.ok(await pageHas(page, "Capture exclusion cannot be verified on this platform."));
    await page.execute(
      "[...document.querySelectorAll('label')].find((l) => l.textContent === 'Hide from the taskbar').click()",
    );
    await waitFor(async () => (await windowStates(panel)).includes("_NET_WM_STATE_SKIP_TASKBAR"), {
      what: "_NET_WM_STATE_SKIP_TASKBAR",
    });
    assert.deepEqual(JSON.parse(await page.execute("return localStorage.getItem('mirel.windowPrivacy')")), {
      shield: false,
      hideFromTaskbar: true,
      chosen: true,
    });
  });

  it("a shortcut recorded in Settings works while another window has the focus", async () => {
    const row = await page.evaluate(RECORD, ["toggleWindow", "(", "Digit9"]);
    assert.match(row.value, /Ctrl\+Shift\+9/);
    await waitFor(
      async () => (await page.invoke("global_shortcut|is_registered", { shortcut: "CommandOrControl+Shift+9" })).ok,
      { what: "the new shortcut registered" },
    );
    const terminal = await testWindow("focus", 500, 500);
    cleanups.push(terminal.close);
    await run("xdotool", ["key", "--clearmodifiers", "ctrl+shift+9"]);
    await waitFor(async () => (await visiblePanels()).length === 0, { what: "the panel to hide" });
    await run("xdotool", ["key", "--clearmodifiers", "ctrl+shift+9"]);
    await waitFor(visiblePanels, { what: "the panel to come back" });
  });

  it("says when another program holds a combination", async () => {
    const holder = await testWindow("grab", "8", "control+alt");
    cleanups.push(holder.close);
    const row = await page.evaluate(RECORD, ["answer", "8", "Digit8"]);
    assert.match(row.value, /Ctrl\+Alt\+8/);
    await waitFor(
      () => page.execute("return document.querySelector('.shortcut-row[data-action=\"answer\"]').innerText"),
      { what: "the row" },
    );
    await waitFor(
      async () =>
        (await page.execute("return document.querySelector('.shortcut-row[data-action=\"answer\"]').innerText")).includes(
          "Taken by another app",
        ),
      { what: "Taken by another app" },
    );
  });

  it("the window's close button asks; Hide to tray hides; Quit Mirel ends with status 0", async () => {
    await run("wmctrl", ["-i", "-c", panel]);
    await waitFor(() => pageHas(page, "Close Mirel?"), { what: "the close dialog" });
    assert.ok(await pageHas(page, "Remember my choice (change it in Settings)"));
    await click(page, "^Hide to tray");
    await waitFor(async () => (await visiblePanels()).length === 0, { what: "the panel in the tray" });
    assert.equal((await mirelPids(profile)).length, 1, "Mirel keeps running");

    await page.invoke("window|show");
    await waitFor(visiblePanels, { what: "the panel again" });
    await run("wmctrl", ["-i", "-c", panel]);
    await waitFor(() => pageHas(page, "Close Mirel?"), { what: "the close dialog again" });
    // The app ends while the click runs: click after the script has answered.
    await page.execute(
      "const b = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Quit Mirel'); setTimeout(() => b.click(), 100);",
    );
    assert.deepEqual(await app.exited, { code: 0, signal: null }, app.output());
  });
});

describe("a page that does not answer the close request", () => {
  it("cannot keep Mirel open: it ends by itself with status 0", async () => {
    const profile = freshProfile();
    const port = await freePort();
    profile.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${port}`;
    const app = launchApp(profile.env, ["--automation"]);
    let driver;
    let page;
    try {
      await waitFor(() => listening(port), { timeoutMs: 60000, what: "the app's automation port" });
      driver = await WebDriver.start(profile.env, { target: `127.0.0.1:${port}` });
      page = await driver.session();
      await page.ready({ timeoutMs: 60000 });
      // The page stops hearing the host, as a hung page would.
      await page.execute("window.__MIREL_IPC__.onEvent = () => {};");
      const [panel] = await waitFor(visiblePanels, { what: "the panel" });
      await run("wmctrl", ["-i", "-c", panel]);
      assert.deepEqual(await app.exited, { code: 0, signal: null }, app.output());
    } finally {
      await page?.close();
      await driver?.stop();
      app.child.kill("SIGKILL");
      profile.dispose();
    }
  });
});
