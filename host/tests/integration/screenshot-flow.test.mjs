// A screenshot from a live session of the real app: the live view's "Screenshot" opens the area
// selector, a drag over a known pattern window is captured by the host, "Analyze" hands it to the
// live view, which uploads it; the service then stores exactly the pattern's pixels and answers
// "📷 Screenshot". Escape in the selector closes it, and the live view hears that it was cancelled.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";
import { click, signIn, startInterview } from "./live-flow.mjs";
import {
  WebDriver,
  decodePng,
  freshProfile,
  keyboardFocus,
  patternPixel,
  patternSize,
  screenPixels,
  startService,
  testWindow,
  visiblePanels,
  waitFor,
} from "./mirel-driver.mjs";

const run = promisify(execFile);
const PATTERN = { x: 300, y: 300 };
const SCREEN = { x: 0, y: 0, width: 1920, height: 1080 };
const ACCENT = [0x3d, 0x5a, 0xfe]; // the selector's primary button

/** The centre of a filled block of one colour inside a screen rectangle, or null. */
async function findColour(area, rgb) {
  const pixels = await screenPixels(area.x, area.y, area.width, area.height);
  let [minX, minY, maxX, maxY, count] = [Infinity, Infinity, -1, -1, 0];
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i] !== rgb[0] || pixels[i + 1] !== rgb[1] || pixels[i + 2] !== rgb[2]) continue;
    count++;
    const x = (i / 4) % area.width;
    const y = Math.floor(i / 4 / area.width);
    [minX, minY, maxX, maxY] = [Math.min(minX, x), Math.min(minY, y), Math.max(maxX, x), Math.max(maxY, y)];
  }
  if (maxX < 0 || count < 0.5 * (maxX - minX + 1) * (maxY - minY + 1)) return null;
  return { x: area.x + Math.round((minX + maxX) / 2), y: area.y + Math.round((minY + maxY) / 2) };
}

async function selectorWindows() {
  const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", "^Mirel — select area$"]).catch(
    () => ({ stdout: "" }),
  );
  return stdout.split("\n").filter(Boolean);
}

/** The selector page has painted its hint (white, at the top of the screen). */
async function selectorShown() {
  await waitFor(selectorWindows, { what: "the selector window" });
  await waitFor(
    async () => {
      const pixels = await screenPixels(SCREEN.width / 2 - 200, 10, 400, 60);
      for (let i = 0; i < pixels.length; i += 4)
        if (pixels[i] === 255 && pixels[i + 1] === 255 && pixels[i + 2] === 255) return true;
      return false;
    },
    { what: "the selector page's hint" },
  );
}

function storedScreenshots(dataDir, sessionId) {
  const dir = join(dataDir, "screenshots", sessionId);
  try {
    return readdirSync(dir).map((name) => readFileSync(join(dir, name)));
  } catch {
    return [];
  }
}

function expectPattern(image, what) {
  assert.deepEqual([image.width, image.height], [patternSize.width, patternSize.height], `${what}: size`);
  for (let y = 0; y < patternSize.height; y++)
    for (let x = 0; x < patternSize.width; x++) {
      const at = (y * patternSize.width + x) * 4;
      assert.deepEqual([image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]], patternPixel(x, y), `${what}: pixel ${x},${y}`);
    }
}

describe("a screenshot from a live session of the real app", () => {
  let profile;
  let driver;
  let page;
  let service;
  let pattern;
  let sessionId;

  before(async () => {
    profile = freshProfile();
    service = await startService();
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await page.ready();
    await signIn(page, service);
    const launch = await startInterview(page);
    sessionId = launch?.sessionId ?? (await page.execute("return JSON.parse(localStorage.getItem('mirel.lastLaunch')).sessionId"));
    // The page records the host events it receives.
    await page.execute(`const ipc = window.__MIREL_IPC__; const previous = ipc.onEvent; window.__events = [];
      ipc.onEvent = (name, payload) => { window.__events.push({ name, payload }); if (previous) previous(name, payload); };`);
    const [panel] = await waitFor(visiblePanels, { what: "the panel" });
    await run("xdotool", ["windowmove", "--sync", panel, "1400", "300"]);
    pattern = await testWindow("pattern", PATTERN.x, PATTERN.y);
    // The pattern is not managed by the window manager: put it under the selector to come.
    await pattern.lower();
  });

  after(async () => {
    await pattern?.close();
    await page?.close();
    await driver?.stop();
    await service?.stop();
    profile?.dispose();
  });

  const events = (name) => page.execute(`return window.__events.filter((e) => e.name === arguments[0])`, [name]);
  const pageText = () => page.text();

  it("a dragged area reaches the service as exactly the pattern's pixels and is answered", async () => {
    assert.ok(await waitFor(() => click(page, "^Screenshot$"), { what: "the Screenshot button" }));
    await waitFor(async () => (await pageText()).includes("Select an area in the screenshot window"), {
      what: "the selecting status",
    });
    await selectorShown();

    const end = { x: PATTERN.x + patternSize.width, y: PATTERN.y + patternSize.height };
    await run("xdotool", ["mousemove", "--sync", String(PATTERN.x), String(PATTERN.y), "mousedown", "1"]);
    await run("xdotool", ["mousemove", "--sync", String(PATTERN.x + 100), String(PATTERN.y + 60)]);
    await run("xdotool", ["mousemove", "--sync", String(end.x), String(end.y), "mouseup", "1"]);

    const middle = { x: SCREEN.width / 2 - 400, y: SCREEN.height / 2 - 300, width: 800, height: 600 };
    // The buttons paint before the picture is decoded and move when it takes its size: click where
    // the button stays once the picture (its red quarter) shows.
    let last = null;
    const settled = async () => {
      const pictured = await findColour(middle, [255, 0, 0]);
      const found = pictured && (await findColour(middle, ACCENT));
      const same = found && last && found.x === last.x && found.y === last.y;
      last = found;
      return same ? found : null;
    };
    const analyze = await waitFor(settled, { what: "the Analyze button", timeoutMs: 60000, intervalMs: 300 }).catch(
      async (error) => {
        // What the screen and the live view showed, to tell a missed drag from a failed capture.
        const shot = join(tmpdir(), `mirel-screenshot-flow-${process.pid}.png`);
        await run("import", ["-window", "root", shot]).catch(() => {});
        const text = await pageText();
        throw new Error(`${error.message}; screen saved to ${shot}; live view: ${text.slice(0, 600)}`);
      },
    );
    await run("xdotool", ["mousemove", "--sync", String(analyze.x), String(analyze.y), "click", "1"]);

    const [captured] = await waitFor(() => events("region-captured"), { what: "region-captured", timeoutMs: 60000 });
    assert.equal(captured.payload.sessionId, sessionId);
    await waitFor(() => events("region-selector-closed"), { what: "region-selector-closed" });
    const [stored] = await waitFor(() => storedScreenshots(service.dataDir, sessionId), {
      what: "the service to store the screenshot",
      timeoutMs: 60000,
    });
    expectPattern(decodePng(stored), "stored screenshot");
    await waitFor(async () => (await pageText()).includes("Screenshot accepted."), { what: "the accepted status" });
    await waitFor(async () => (await pageText()).includes("📷 Screenshot"), {
      what: "the screenshot question",
      timeoutMs: 60000,
    });
    // Analyze closed the selector: that is no cancellation.
    assert.ok(!(await pageText()).includes("Screenshot selection cancelled."));
    assert.deepEqual(await selectorWindows(), []);
  });

  it("Escape closes the selector and the live view hears it was cancelled", async () => {
    const closedBefore = (await events("region-selector-closed")).length;
    assert.ok(await waitFor(() => click(page, "^Screenshot$"), { what: "the Screenshot button again" }));
    await selectorShown();
    // Keys reach the selector once it has the keyboard.
    const before_ = await keyboardFocus();
    assert.deepEqual(await page.invoke("reveal_region_selector", { keyboard: true }), { ok: null });
    await waitFor(async () => (await keyboardFocus()).focus !== before_.focus, {
      what: "the selector's keyboard focus",
    });
    await run("xdotool", ["key", "Escape"]);
    const closed = await waitFor(
      async () => ((await events("region-selector-closed")).length > closedBefore ? events("region-selector-closed") : null),
      { what: "region-selector-closed after Escape" },
    );
    const last = closed.at(-1).payload;
    assert.equal(last.sessionId, sessionId);
    await waitFor(async () => (await pageText()).includes("Screenshot selection cancelled. Nothing was queued for upload."), {
      what: "the cancelled status",
    });
    assert.equal(storedScreenshots(service.dataDir, sessionId).length, 1);
  });
});
