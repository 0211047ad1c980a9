// Scrolling capture through the real host: a real X window shows a long page (a code listing under
// a sticky header, an article beside a fixed side bar, a chat log above a sticky message box, the
// listing with a blinking caret), `capture_scrolling` scrolls it with real wheel input, and the
// joined picture must equal the page drawn in one piece, with the page scrolled back and the
// pointer put back afterwards.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { randomUUID } from "node:crypto";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";
import { WebDriver, buildDir, decodePng, freshProfile, visiblePanels, waitFor } from "./mirel-driver.mjs";

const run = promisify(execFile);
const pageBinary = join(buildDir, "mirel-test-scroll-page");
const AWAY = { x: 1700, y: 950 }; // where the user's pointer rests, outside the page

/** The page window: its client area on the screen and its question-and-answer lines. */
async function scrollPage(kind, x, y) {
  const child = spawn(pageBinary, [kind, String(x), String(y)], { stdio: ["pipe", "pipe", "inherit"] });
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  const exited = once(child, "exit");
  const ready = await waitFor(() => /ready (\d+) (-?\d+) (-?\d+) (\d+) (\d+)/.exec(output), {
    what: `the ${kind} page`,
  });
  const ask = async (line, answer) => {
    const from = output.length;
    child.stdin.write(`${line}\n`);
    const match = await waitFor(() => new RegExp(`${answer} ([^\\n]*)\\n`).exec(output.slice(from)), {
      what: `the page's answer to ${line}`,
    });
    return match[1].split(" ").map(Number);
  };
  return {
    id: ready[1],
    area: { x: Number(ready[2]), y: Number(ready[3]), width: Number(ready[4]), height: Number(ready[5]) },
    offset: async () => (await ask("offset", "offset"))[0],
    caret: async () => {
      const [x, y, width, height] = await ask("caret", "caret");
      return { x, y, width, height };
    },
    truth: async (file) => {
      await ask(`truth ${file}`, "truth");
      return readPpm(readFileSync(file));
    },
    close: async () => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.stdin.end();
      await exited;
    },
  };
}

function readPpm(file) {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(file.toString("latin1", 0, 40));
  if (!header) throw new Error("not a binary PPM");
  return { width: Number(header[1]), height: Number(header[2]), rgb: file.subarray(header[0].length) };
}

/**
 * Where the joined picture lies in the truth: the capture keeps only the columns that scroll,
 * so it is a column range [x0, x0 + width) of the truth, all rows. Pixels inside `allowed`
 * (truth coordinates) may differ. Returns the first difference at the best x0, or null.
 */
function compareWithTruth(picture, truth, allowed = []) {
  const skip = (x, y) => allowed.some((a) => x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height);
  const firstDifference = (x0) => {
    for (let y = 0; y < picture.height; y++)
      for (let x = 0; x < picture.width; x++) {
        if (skip(x0 + x, y)) continue;
        const p = (y * picture.width + x) * 4;
        const t = (y * truth.width + x0 + x) * 3;
        if (
          picture.rgba[p] !== truth.rgb[t] ||
          picture.rgba[p + 1] !== truth.rgb[t + 1] ||
          picture.rgba[p + 2] !== truth.rgb[t + 2]
        )
          return { x0, x, y, got: [...picture.rgba.subarray(p, p + 3)], want: [...truth.rgb.subarray(t, t + 3)] };
      }
    return null;
  };
  let best = null;
  for (let x0 = 0; x0 + picture.width <= truth.width; x0++) {
    const difference = firstDifference(x0);
    if (!difference) return { x0, difference: null };
    if (!best || difference.y > best.y) best = difference;
  }
  return { x0: null, difference: best };
}

async function pointer() {
  const { stdout } = await run("xdotool", ["getmouselocation", "--shell"]);
  const value = (key) => Number(new RegExp(`${key}=(-?\\d+)`).exec(stdout)[1]);
  return { x: value("X"), y: value("Y") };
}

describe("scrolling capture of real windows", () => {
  let profile;
  let driver;
  let page;
  let dir;

  before(async () => {
    dir = mkdtempSync(join(tmpdir(), "mirel-scrolling-"));
    profile = freshProfile();
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await page.ready();
    // A capture waits about half a second a step.
    await page.setTimeouts({ script: 180000 });
    const [panel] = await waitFor(visiblePanels, { what: "the panel" });
    await run("xdotool", ["windowmove", "--sync", panel, "1400", "80"]);
    // The selector the page would have opened; its client area is the screen's.
    const request = { sessionId: "session-1", requestId: randomUUID() };
    assert.deepEqual(await page.invoke("begin_region_request", { request }), { ok: null });
    assert.deepEqual(await page.invoke("open_region_selector"), { ok: null });
  });

  after(async () => {
    await page?.close();
    await driver?.stop();
    profile?.dispose();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  const cases = [
    { kind: "code", narrower: false },
    { kind: "article", narrower: true },
    { kind: "chat", narrower: false },
    { kind: "caret", narrower: false },
  ];
  for (const { kind, narrower } of cases) {
    it(`joins the ${kind} page into the page drawn in one piece and scrolls it back`, async () => {
      const window = await scrollPage(kind, 120, 90);
      try {
        await run("xdotool", ["mousemove", "--sync", String(AWAY.x), String(AWAY.y)]);
        const reply = await page.invoke("capture_scrolling", window.area);
        assert.ok(reply.ok, JSON.stringify(reply));
        const { pngBase64, width, height, screens, stop, detail } = reply.ok;
        assert.equal(stop, "end", detail);
        assert.ok(screens >= 3, `${screens} screens: ${detail}`);
        assert.match(detail, /^wheel routing 2 · window (active|brought to front) · wheel M+S+$/);

        const picture = decodePng(Buffer.from(pngBase64, "base64"));
        assert.deepEqual([picture.width, picture.height], [width, height]);
        const truth = await window.truth(join(dir, `${kind}.ppm`));
        assert.equal(picture.height, truth.height, "the whole page, its fixed parts once");
        if (narrower) assert.ok(picture.width <= window.area.width - 160, `side bar cut away: ${picture.width}`);
        const allowed = [];
        if (kind === "caret") {
          const caret = await window.caret();
          allowed.push({ ...caret, y: caret.y + 36 }); // below the 36-row header
        }
        const { x0, difference } = compareWithTruth(picture, truth, allowed);
        assert.equal(difference, null, `first difference ${JSON.stringify(difference)}`);
        if (narrower) assert.ok(x0 >= 160, `starts at column ${x0}`);

        assert.equal(await window.offset(), 0, "scrolled back to the start");
        assert.deepEqual(await pointer(), AWAY, "the pointer back where it was");
        await waitFor(async () => (await visiblePanels()).length === 1, { what: "the panel back" });
      } finally {
        await window.close();
      }
    });
  }

  it("tells the page that this X11 session can capture scrolling areas", async () => {
    assert.deepEqual(await page.invoke("capabilities"), { ok: { scrollingCapture: true } });
  });

  it("refuses an empty selection, and a second capture while one runs", async () => {
    assert.deepEqual(await page.invoke("capture_scrolling", { x: 0, y: 0, width: 0.5, height: 10 }), {
      err: "Selection is empty",
    });
    const window = await scrollPage("chat", 120, 90);
    try {
      // Both from the page, the second while the first scrolls (WebDriver runs one script at a time).
      const { value, error } = await page.evaluate(
        `async (message) => {
          const first = window.__MIREL_IPC__.post(message);
          await new Promise((done) => setTimeout(done, 1500));
          const second = await window.__MIREL_IPC__.post(message);
          return [JSON.parse(await first), JSON.parse(second)];
        }`,
        [JSON.stringify({ cmd: "capture_scrolling", args: window.area })],
      );
      assert.equal(error, undefined);
      const [first, second] = value;
      assert.deepEqual(second, { err: "A scrolling screenshot is already running. Wait for its preview." });
      assert.equal(first.ok?.stop, "end", JSON.stringify(first).slice(0, 300));
    } finally {
      await window.close();
    }
  });
});
