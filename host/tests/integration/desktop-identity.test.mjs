// How the desktop sees the real executable: its window class and icon match the menu entry, and
// `--version` answers without a display.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readFileSync } from "node:fs";
import { afterEach, describe, it } from "node:test";
import { promisify } from "node:util";
import { freshProfile, launchApp, mirelBinary, visiblePanels, waitFor } from "./mirel-driver.mjs";

const run = promisify(execFile);
const repo = new URL("../../../", import.meta.url);
const config = JSON.parse(readFileSync(new URL("config/app.json", repo), "utf8"));
const desktopEntry = readFileSync(new URL("packaging/ai.mirel.desktop.desktop", repo), "utf8");
const entryKey = (key) => new RegExp(`^${key}=(.*)$`, "m").exec(desktopEntry)?.[1];

describe("desktop identity", () => {
  const launched = [];
  afterEach(() => {
    for (const app of launched.splice(0)) app.child.kill("SIGKILL");
  });

  it("prints the configured version without a display", async () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const { stdout } = await run(mirelBinary, ["--version"], { env });
    assert.equal(stdout, `${config.identity.productName} ${config.identity.version}\n`);
  });

  it("names its window after the menu entry and gives it the app's icon", async () => {
    const profile = freshProfile();
    try {
      const app = launchApp(profile.env);
      launched.push(app);
      const [id] = await waitFor(visiblePanels, { what: "the panel" });
      const { stdout: wmClass } = await run("xprop", ["-id", id, "WM_CLASS"]);
      const [instance, windowClass] = [...wmClass.matchAll(/"([^"]*)"/g)].map((m) => m[1]);
      // The instance is the application id (the entry's file name); the class is what the entry names.
      assert.equal(instance, config.identity.identifier);
      assert.equal(windowClass, entryKey("StartupWMClass"));
      assert.equal(entryKey("Icon"), config.identity.identifier);

      const { stdout: icon } = await run("xprop", ["-id", id, "-notype", "_NET_WM_ICON"], {
        maxBuffer: 64 * 1024 * 1024,
      });
      const sizes = [...icon.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`);
      assert.deepEqual(sizes, ["16x16", "24x24", "32x32", "48x48", "64x64", "128x128"]);
      app.child.kill("SIGTERM");
      assert.equal((await app.exited).code, 0, app.output());
    } finally {
      await profile.dispose();
    }
  });
});
