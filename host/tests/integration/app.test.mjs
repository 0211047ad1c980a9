// The real executable on a virtual desktop: start-up, window state, single instance, bridge, policy.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { after, afterEach, before, describe, it } from "node:test";
import { promisify } from "node:util";
import {
  WebDriver,
  freshProfile,
  launchApp,
  mirelPids,
  visiblePanels,
  waitFor,
  windowGeometry,
} from "./mirel-driver.mjs";

const run = promisify(execFile);

async function stop(app) {
  app.child.kill("SIGTERM");
  return app.exited;
}

describe("start-up and window state", () => {
  // Whatever a failed test left running is stopped, so the run can end.
  const launched = [];
  afterEach(() => {
    for (const app of launched.splice(0)) app.child.kill("SIGKILL");
  });

  it("shows the panel centred at 380 × 520 on a first run and restores it after SIGTERM", async () => {
    const profile = freshProfile();
    try {
      const first = launchApp(profile.env);
      launched.push(first);
      const [id] = await waitFor(visiblePanels, { what: "the panel" });
      const shown = await windowGeometry(id);
      assert.deepEqual([shown.width, shown.height], [380, 520]);
      assert.deepEqual([shown.x, shown.y], [(1920 - 380) / 2, (1080 - 520) / 2]);

      await run("xdotool", ["windowsize", "--sync", id, "460", "600"]);
      await run("xdotool", ["windowmove", "--sync", id, "120", "90"]);
      await waitFor(async () => (await windowGeometry(id)).width === 460, { what: "the resize" });
      const ended = await stop(first);
      assert.equal(ended.code, 0, first.output());

      const saved = JSON.parse(
        readFileSync(join(profile.env.XDG_CONFIG_HOME, "ai.mirel.desktop", ".window-state.json"), "utf8"),
      );
      assert.deepEqual(Object.keys(saved), ["main"]);

      const second = launchApp(profile.env);
      launched.push(second);
      const [again] = await waitFor(visiblePanels, { what: "the panel again" });
      const restored = await waitFor(async () => {
        const g = await windowGeometry(again);
        return g.width === 460 ? g : null;
      }, { what: "the restored size" });
      assert.deepEqual(restored, { x: 120, y: 90, width: 460, height: 600 });
      await stop(second);
    } finally {
      profile.dispose();
    }
  });

  it("hands a second launch over to the running panel, which shows itself", async () => {
    const profile = freshProfile();
    try {
      // The panel was hidden in the tray when Mirel last exited: it starts hidden.
      const dir = join(profile.env.XDG_CONFIG_HOME, "ai.mirel.desktop");
      mkdirSync(dir, { recursive: true });
      writeFileSync(
        join(dir, ".window-state.json"),
        JSON.stringify({
          main: { x: 50, y: 60, width: 380, height: 520, maximized: false, visible: false, decorated: true, fullscreen: false },
        }),
      );
      const first = launchApp(profile.env);
      launched.push(first);
      await waitFor(async () => (await mirelPids(profile)).length === 1, { what: "the first instance" });
      await new Promise((done) => setTimeout(done, 1500));
      assert.deepEqual(await visiblePanels(), [], "a panel hidden at exit starts hidden");

      const second = launchApp(profile.env);
      launched.push(second);
      const ended = await Promise.race([
        second.exited,
        new Promise((done) => setTimeout(() => done("still running"), 30000)),
      ]);
      assert.deepEqual(ended, { code: 0, signal: null }, second.output());
      const panels = await waitFor(visiblePanels, { what: "the handed-over panel" });
      assert.equal(panels.length, 1);
      assert.deepEqual(await mirelPids(profile), [first.child.pid]);
      await stop(first);
    } finally {
      profile.dispose();
    }
  });
});

describe("bridge and security policy through WebDriver", () => {
  let profile;
  let driver;
  let page;
  let loopback;

  before(async () => {
    profile = freshProfile();
    loopback = createServer((_, response) => response.end("ok"));
    await new Promise((done) => loopback.listen(0, "127.0.0.1", done));
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await waitFor(() => page.execute("return document.readyState === 'complete'"), { what: "the page" });
  });

  after(async () => {
    await page?.close();
    await driver?.stop();
    loopback?.close();
    profile?.dispose();
  });

  it("serves the app's own pages with the bridge in place", async () => {
    const [href, title, bridge, platform] = await page.execute(
      "return [location.href, document.title, typeof window.__MIREL_IPC__.post, window.__MIREL_IPC__.platform]",
    );
    assert.equal(href, "mirel://app/index.html");
    assert.equal(title, "Mirel");
    assert.equal(bridge, "function");
    // The page decides from this which session types hear the other party.
    assert.equal(platform, "linux");
  });

  it("answers commands, refuses malformed calls and shell commands outside the table", async () => {
    const cases = [
      ["app|version", {}, { ok: "0.1.59" }],
      ["window|inner_size", {}, { ok: { width: 380, height: 520 } }],
      [
        "window|set_size",
        { width: 400 },
        { err: "invalid args `height` for command `window|set_size`: command window|set_size missing required key height" },
      ],
      ["window|set_always_on_top", { value: "yes" }, {
        err: 'invalid args `value` for command `window|set_always_on_top`: invalid type: string "yes", expected a boolean',
      }],
      ["no_such_command", {}, { err: "Command no_such_command not found" }],
      ["window|set_decorations", { decorations: false }, { err: "Command window|set_decorations not allowed by ACL" }],
      ["window|set_content_protected", { protected: true }, {
        err: "Command window|set_content_protected not allowed by ACL",
      }],
      ["opener|open_url", { url: "file:///etc/passwd" }, { err: "Not allowed to open url file:///etc/passwd" }],
    ];
    for (const [cmd, args, expected] of cases) assert.deepEqual(await page.invoke(cmd, args), expected, cmd);
  });

  it("delivers page-to-page events through the host", async () => {
    const { value } = await page.evaluate(`async () => {
      const received = new Promise((resolve) => { window.__MIREL_IPC__.onEvent = (name, payload) => resolve([name, payload]); });
      await window.__MIREL_IPC__.post(JSON.stringify({ cmd: "event|emit_to", args: { target: "main", event: "region-captured", payload: { n: 1 } } }));
      return received;
    }`);
    assert.deepEqual(value, ["region-captured", { n: 1 }]);
  });

  it("lets fetch reach loopback over http but not a remote plain-http address", async () => {
    const { port } = loopback.address();
    // Reports whether the security policy stopped the request (no traffic leaves when it does).
    const attempt = async (url) => {
      const { value } = await page.evaluate(
        `async (url) => {
          let violated = false;
          const seen = (event) => { if (event.blockedURI.startsWith(url.slice(0, 12))) violated = true; };
          document.addEventListener("securitypolicyviolation", seen);
          let reached = true;
          try { await fetch(url, { mode: "no-cors" }); } catch { reached = false; }
          await new Promise((done) => setTimeout(done, 50));
          document.removeEventListener("securitypolicyviolation", seen);
          return { reached, violated };
        }`,
        [url],
      );
      return value;
    };
    assert.deepEqual(await attempt(`http://127.0.0.1:${port}/`), { reached: true, violated: false });
    assert.deepEqual(await attempt("http://192.0.2.1/"), { reached: false, violated: true });
    // https is allowed by the policy (this loopback server speaks plain http, so the load itself fails).
    assert.equal((await attempt(`https://127.0.0.1:${port}/`)).violated, false);
  });

  it("keeps the page on its own origin when a script navigates away", async () => {
    await page.execute("window.location.href = 'https://example.invalid/'; return null");
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await page.execute("return location.href"), "mirel://app/index.html");
  });
});
