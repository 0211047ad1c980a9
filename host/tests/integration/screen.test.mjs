// Still screenshots and the area selector through the real host, on a desktop split into two
// monitors (left 0–959, right 960–1919): the panel's monitor is captured pixel for pixel; the
// selector opens over the panel's monitor without taking the keyboard from a focused window; a
// dragged selection over a known pattern comes back as exactly the pattern, with Mirel's own
// panel (laid over the pattern) absent from it.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { randomUUID } from "node:crypto";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";
import {
  WebDriver,
  decodePng,
  freshProfile,
  keyboardFocus,
  patternPixel,
  patternSize,
  screenPixels,
  testWindow,
  visiblePanels,
  waitFor,
  windowGeometry,
} from "./mirel-driver.mjs";

const run = promisify(execFile);
const RIGHT = { x: 960, y: 0, width: 960, height: 1080 };
const PATTERN = { x: 1100, y: 200 }; // on the right monitor
const ACCENT = [0x3d, 0x5a, 0xfe]; // the selector's primary button

async function splitIntoTwoMonitors() {
  await run("xrandr", [
    "--setmonitor",
    "mirel-left",
    "960/254x1080/286+0+0",
    "screen",
  ]);
  await run("xrandr", [
    "--setmonitor",
    "mirel-right",
    "960/254x1080/286+960+0",
    "none",
  ]);
}

async function joinMonitors() {
  for (const name of ["mirel-left", "mirel-right"])
    await run("xrandr", ["--delmonitor", name]).catch(() => {});
}

/** Offsets, within a w-wide RGBA buffer, of the pixels that differ between a and b. */
function differences(a, b, width) {
  const found = [];
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2])
      found.push({ x: (i / 4) % width, y: Math.floor(i / 4 / width) });
  return found;
}

// `rgba` is the pattern, pixel for pixel.
function expectPattern(rgba, what) {
  for (let y = 0; y < patternSize.height; y++)
    for (let x = 0; x < patternSize.width; x++) {
      const at = (y * patternSize.width + x) * 4;
      const got = [rgba[at], rgba[at + 1], rgba[at + 2]];
      assert.deepEqual(got, patternPixel(x, y), `${what}: pixel ${x},${y}`);
    }
}

/** The centre of a filled block (a button, not a frame) of one colour inside a screen rectangle, or null. */
async function findColour(area, rgb, { filled = 0.5 } = {}) {
  const pixels = await screenPixels(area.x, area.y, area.width, area.height);
  let [minX, minY, maxX, maxY] = [Infinity, Infinity, -1, -1];
  let count = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    if (
      pixels[i] !== rgb[0] ||
      pixels[i + 1] !== rgb[1] ||
      pixels[i + 2] !== rgb[2]
    )
      continue;
    count++;
    const x = (i / 4) % area.width;
    const y = Math.floor(i / 4 / area.width);
    [minX, minY, maxX, maxY] = [
      Math.min(minX, x),
      Math.min(minY, y),
      Math.max(maxX, x),
      Math.max(maxY, y),
    ];
  }
  if (maxX < 0 || count < filled * (maxX - minX + 1) * (maxY - minY + 1))
    return null;
  return {
    x: area.x + Math.round((minX + maxX) / 2),
    y: area.y + Math.round((minY + maxY) / 2),
  };
}

/**
 * Where a preview's button stays: once the picture shows (its red quarter is on screen) and the
 * button is found at the same place twice in a row. The buttons render before the picture is
 * decoded, and move when it takes its size.
 */
async function settledButton(preview, rgb, what) {
  let last = null;
  return waitFor(
    async () => {
      const pictured = await findColour(preview, [255, 0, 0], { filled: 0 });
      const found = pictured && (await findColour(preview, rgb));
      const same = found && last && found.x === last.x && found.y === last.y;
      last = found;
      return same ? found : null;
    },
    { what, timeoutMs: 30000, intervalMs: 300 },
  );
}

/** The visible selector window's X id. */
async function selectorWindow() {
  const [id] = await waitFor(
    async () =>
      (
        await run("xdotool", ["search", "--onlyvisible", "--name", "^Mirel — select area$"]).catch(() => ({
          stdout: "",
        }))
      ).stdout
        .split("\n")
        .filter(Boolean),
    { what: "the selector window" },
  );
  return id;
}

/** Waits until the selector page has painted its hint (white) at the top of the right monitor. */
async function selectorPageShown() {
  await waitFor(() => findColour({ x: RIGHT.x + 280, y: 10, width: 400, height: 60 }, [255, 255, 255], { filled: 0 }), {
    what: "the selector page",
    timeoutMs: 30000,
  });
}

describe("screen capture and the area selector", () => {
  let profile;
  let driver;
  let page;
  let panel;
  let pattern;
  const windows = [];

  before(async () => {
    await splitIntoTwoMonitors();
    profile = freshProfile();
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await page.ready();
    [panel] = await waitFor(visiblePanels, { what: "the panel" });
    pattern = await testWindow("pattern", PATTERN.x, PATTERN.y);
    windows.push(pattern);
    // The page records the host events it receives.
    await page.execute(`const ipc = window.__MIREL_IPC__; const previous = ipc.onEvent; window.__events = [];
      ipc.onEvent = (name, payload) => { window.__events.push({ name, payload }); if (previous) previous(name, payload); };`);
  });

  after(async () => {
    for (const window of windows.splice(0)) await window.close();
    await page?.close();
    await driver?.stop();
    profile?.dispose();
    await joinMonitors();
  });

  const events = (name) =>
    page.execute(
      `return window.__events.filter((e) => e.name === ${JSON.stringify(name)})`,
    );

  it("capture_screen returns the panel's whole monitor exactly as the screen shows it", async () => {
    await run("xdotool", ["windowmove", "--sync", panel, "1450", "500"]);
    const text = await page.invokeText("capture_screen");
    assert.match(
      text,
      /^\{"ok":\{"pngBase64":"[A-Za-z0-9+/]+=*","width":960,"height":1080\}\}$/,
      text.slice(0, 200),
    );
    const reply = JSON.parse(text);
    assert.deepEqual(
      [reply.ok.width, reply.ok.height],
      [RIGHT.width, RIGHT.height],
    );
    const shot = decodePng(Buffer.from(reply.ok.pngBase64, "base64"));
    const reference = await screenPixels(
      RIGHT.x,
      RIGHT.y,
      RIGHT.width,
      RIGHT.height,
    );
    // The panel's page may repaint between the two captures (a caret, a spinner), and a window
    // manager may recolour its frame as focus moves; all else is fixed.
    const inPanel = await windowGeometry(panel);
    const frame = 40;
    const changed = differences(shot.rgba, reference, RIGHT.width).filter(
      ({ x, y }) =>
        !(
          x + RIGHT.x >= inPanel.x - frame &&
          x + RIGHT.x < inPanel.x + inPanel.width + frame &&
          y >= inPanel.y - frame &&
          y < inPanel.y + inPanel.height + frame
        ),
    );
    assert.deepEqual(changed.slice(0, 5), []);
    const crop = Buffer.alloc(patternSize.width * patternSize.height * 4);
    for (let y = 0; y < patternSize.height; y++)
      shot.rgba.copy(
        crop,
        y * patternSize.width * 4,
        ((PATTERN.y + y) * RIGHT.width + PATTERN.x - RIGHT.x) * 4,
        ((PATTERN.y + y) * RIGHT.width +
          PATTERN.x -
          RIGHT.x +
          patternSize.width) *
          4,
      );
    expectPattern(crop, "capture_screen");
  });

  it("opens the selector over the panel's monitor without taking the keyboard, and a dragged area comes back as exactly the pattern", async () => {
    const terminal = await testWindow("focus", 100, 100);
    windows.push(terminal);
    await waitFor(async () => (await keyboardFocus()).focus === terminal.id, {
      what: "the terminal's focus",
    });
    const before_ = await keyboardFocus();
    // Under a window manager, the terminal is also its active window.
    if (before_.active !== null) assert.equal(before_.active, terminal.id);

    // The panel lies over the pattern: a capture that showed Mirel's windows would show it.
    await run("xdotool", [
      "windowmove",
      "--sync",
      panel,
      String(PATTERN.x - 50),
      String(PATTERN.y - 50),
    ]);
    // The pattern is not managed: a window manager stacks its own windows, so the pattern goes under.
    await pattern.lower();
    const covered = await screenPixels(
      PATTERN.x,
      PATTERN.y,
      patternSize.width,
      patternSize.height,
    );
    assert.throws(
      () => expectPattern(covered, "covered"),
      "the panel covers the pattern before the capture",
    );

    const request = { sessionId: "session-1", requestId: randomUUID() };
    assert.deepEqual(await page.invoke("begin_region_request", { request }), {
      ok: null,
    });
    assert.deepEqual(await page.invoke("open_region_selector"), { ok: null });
    const selector = await selectorWindow();
    assert.deepEqual(await windowGeometry(selector), RIGHT);
    assert.deepEqual(
      await keyboardFocus(),
      before_,
      "opening the selector leaves the keyboard where it was",
    );
    assert.deepEqual(await page.invoke("begin_region_request", { request }), {
      err: "Close the existing screenshot selector before starting another request.",
    });

    await selectorPageShown();
    const end = {
      x: PATTERN.x + patternSize.width,
      y: PATTERN.y + patternSize.height,
    };
    await run("xdotool", [
      "mousemove",
      "--sync",
      String(PATTERN.x),
      String(PATTERN.y),
      "mousedown",
      "1",
    ]);
    await run("xdotool", [
      "mousemove",
      "--sync",
      String(PATTERN.x + 100),
      String(PATTERN.y + 60),
    ]);
    await run("xdotool", [
      "mousemove",
      "--sync",
      String(end.x),
      String(end.y),
      "mouseup",
      "1",
    ]);

    // The preview shows with its buttons; the capture and the reveal left the keyboard alone.
    const preview = {
      x: RIGHT.x + RIGHT.width / 2 - 300,
      y: RIGHT.height / 2 - 250,
      width: 600,
      height: 500,
    };
    const analyze = await settledButton(preview, ACCENT, "the Analyze button");
    assert.deepEqual(
      await keyboardFocus(),
      before_,
      "capturing and revealing leave the keyboard where it was",
    );
    // The panel is shown again after the capture, in its own main-loop turn.
    await waitFor(async () => (await visiblePanels()).length === 1, {
      what: "the panel back after the capture",
    });
    await run("xdotool", [
      "mousemove",
      "--sync",
      String(analyze.x),
      String(analyze.y),
      "click",
      "1",
    ]);

    const [captured] = await waitFor(() => events("region-captured"), {
      what: "region-captured",
    });
    assert.equal(captured.payload.sessionId, request.sessionId);
    assert.equal(captured.payload.requestId, request.requestId);
    const picture = decodePng(
      Buffer.from(captured.payload.pngBase64, "base64"),
    );
    assert.deepEqual(
      [picture.width, picture.height],
      [patternSize.width, patternSize.height],
    );
    expectPattern(picture.rgba, "capture_region");

    // The selector closed itself; the request ended with it, once.
    const [closed] = await waitFor(() => events("region-selector-closed"), {
      what: "region-selector-closed",
    });
    assert.deepEqual(closed.payload, request);
    assert.deepEqual(await page.invoke("clear_region_request", { request }), {
      ok: null,
    });
    assert.deepEqual(
      await page.invoke("reveal_region_selector", { keyboard: false }),
      {
        err: "Screenshot selector was closed",
      },
    );
    assert.equal((await events("region-selector-closed")).length, 1);
  });

  it("with the keyboard the selector takes the focus, and Escape closes it and ends the request once", async () => {
    const terminal = await testWindow("focus", 100, 400);
    windows.push(terminal);
    await waitFor(async () => (await keyboardFocus()).focus === terminal.id, { what: "the terminal's focus" });
    const request = { sessionId: "session-2", requestId: randomUUID() };
    assert.deepEqual(await page.invoke("begin_region_request", { request }), { ok: null });
    assert.deepEqual(await page.invoke("open_region_selector"), { ok: null });
    // Again: the same selector is shown again, not a second one.
    assert.deepEqual(await page.invoke("open_region_selector"), { ok: null });
    await selectorWindow();
    await selectorPageShown();
    assert.equal(
      (await run("xdotool", ["search", "--name", "^Mirel — select area$"])).stdout.split("\n").filter(Boolean).length,
      1,
    );
    assert.equal((await keyboardFocus()).focus, terminal.id);

    assert.deepEqual(await page.invoke("reveal_region_selector", { keyboard: true }), { ok: null });
    await waitFor(async () => (await keyboardFocus()).focus !== terminal.id, { what: "the selector's focus" });
    await run("xdotool", ["key", "Escape"]);
    await waitFor(
      async () => (await events("region-selector-closed")).some((e) => e.payload.requestId === request.requestId),
      { what: "region-selector-closed" },
    );
    const closed = (await events("region-selector-closed")).filter((e) => e.payload.requestId === request.requestId);
    assert.deepEqual(closed.map((e) => e.payload), [request]);
  });

  it("refuses a region capture once the selector is gone, and request commands from the wrong window", async () => {
    assert.deepEqual(
      await page.invoke("capture_region", {
        x: 0,
        y: 0,
        width: 10,
        height: 10,
      }),
      {
        err: "The selection window was closed",
      },
    );
    assert.deepEqual(
      await page.invoke("capture_region", {
        x: 0,
        y: 0,
        width: 0.5,
        height: 10,
      }),
      {
        err: "Selection is empty",
      },
    );
    assert.deepEqual(await page.invoke("current_region_request"), {
      err: "Screenshot request is not available to this window.",
    });
  });
});
