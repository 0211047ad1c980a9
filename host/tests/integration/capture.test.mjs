// start_capture and stop_capture through the real host: a tone plays into the virtual microphone;
// the page's channel gets each source's active status, then 50 ms frames; after stop_capture no
// frame arrives more than 200 ms later.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { WebDriver, freshProfile, toneWav, sleep } from "./mirel-driver.mjs";

const AMPLITUDE = 8000;

const tone = (seconds) => toneWav(seconds, { amplitude: AMPLITUDE, step: 0.17 });

describe("capture through the host", () => {
  let profile;
  let driver;
  let page;
  let player;
  let sounds;

  before(async () => {
    profile = freshProfile();
    sounds = mkdtempSync(join(tmpdir(), "mirel-capture-"));
    writeFileSync(join(sounds, "tone.wav"), tone(30));
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await page.ready();
  });

  after(async () => {
    if (player && player.exitCode === null && player.signalCode === null) {
      player.kill("SIGTERM");
      await once(player, "exit");
    }
    await page?.close();
    await driver?.stop();
    rmSync(sounds, { recursive: true, force: true });
    profile?.dispose();
  });

  it("sends each channel's status then same-size frames at the tone's level, and none after the stop", async () => {
    player = spawn("paplay", ["--device=mic_feed", join(sounds, "tone.wav")], { stdio: "ignore" });
    // The page keeps what its channel receives, with the page's arrival time.
    await page.invoke("stop_capture");
    await page.execute(
      "window.__got = []; window.__MIREL_IPC__.onChannel = (id, m) => window.__got.push({ id, m, t: performance.now() });",
    );
    const started = await page.invoke("start_capture", {
      captureId: 7,
      systemAudio: true,
      micDeviceId: null,
      systemDevice: null,
      onEvent: "__CHANNEL__:41",
    });
    assert.deepEqual(started, {
      ok: { mic: true, system: true, micError: null, systemError: null },
    });
    await sleep(4000);
    await page.execute("window.__stopAt = performance.now();");
    assert.deepEqual(await page.invoke("stop_capture", { captureId: 7 }), { ok: null });
    await sleep(1000);
    const { got: events, stopAt } = await page.execute(
      "return { got: window.__got, stopAt: window.__stopAt };",
    );
    assert.ok(typeof stopAt === "number", "no stop time");

    assert.ok(
      events.every((e) => e.id === 41),
      "events on another channel",
    );
    for (const channel of [0, 1]) {
      const mine = events.filter((e) => e.m.channel === channel).map((e) => e.m);
      assert.ok(
        mine[0]?.kind === "status" && mine[0]?.state === "active",
        `channel ${channel} does not start with its active status: ${JSON.stringify(mine[0])}`,
      );
      const frames = mine.filter((m) => m.kind === "frame");
      assert.ok(frames.length >= 20, `channel ${channel}: only ${frames.length} frames`);
      assert.ok(
        frames.every((m) => m.pcm.length === 2136),
        `channel ${channel}: a frame of another size`,
      );
    }
    const micLevels = events
      .filter((e) => e.m.kind === "frame" && e.m.channel === 0)
      .map((e) => e.m.rms)
      .sort((a, b) => a - b);
    const upperQuartile = micLevels[Math.floor((micLevels.length * 3) / 4)];
    assert.ok(
      Math.abs(upperQuartile - AMPLITUDE / Math.SQRT2 / 32768) < 0.01,
      `microphone levels do not match the tone: ${micLevels.slice(-5)}`,
    );
    const late = events
      .filter((e) => e.m.kind === "frame" && e.t > stopAt + 200)
      .map((e) => e.t - stopAt);
    assert.deepEqual(late, [], "frames arrived this many ms after the stop");
  });
});
