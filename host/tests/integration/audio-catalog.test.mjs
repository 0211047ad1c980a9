// The audio catalog through the real host: the page plays a tone of its own and paplay plays into
// `speakers`; the device list shows the virtual microphone, and the app list and levels show
// paplay, never the page's own audio.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { isDeepStrictEqual, promisify } from "node:util";
import { WebDriver, freshProfile, toneWav, waitFor } from "./mirel-driver.mjs";

const run = promisify(execFile);

const tone = (seconds) => toneWav(seconds, { amplitude: 16000, step: 0.2 });

/** Process ids of the sink inputs played by WebKit's web process (the page). */
async function pagePids() {
  const { stdout } = await run("pactl", ["list", "sink-inputs"]);
  const pids = [];
  let pid = null;
  for (const line of stdout.split("\n").map((l) => l.trim())) {
    if (line.startsWith("application.process.id = ")) pid = Number(line.split('"')[1]);
    if (
      line.startsWith("application.process.binary = ") &&
      line.includes("WebKitWebProcess") &&
      pid
    )
      pids.push(pid);
  }
  return pids;
}

describe("the audio catalog through the host", () => {
  let profile;
  let driver;
  let page;
  let player;
  let sounds;

  before(async () => {
    profile = freshProfile();
    sounds = mkdtempSync(join(tmpdir(), "mirel-catalog-"));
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

  it("lists the virtual microphone, and another player with its level but never the page's audio", async () => {
    assert.deepEqual(await page.invoke("list_audio_devices"), {
      ok: [{ id: "mic", name: "Virtual Microphone", isDefault: true, isCommunications: true }],
    });

    // A tone in the page; the click gives the page the gesture audio needs.
    await page.execute(`document.body.addEventListener("click", () => {
      const context = new AudioContext();
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      gain.gain.value = 0.3;
      oscillator.connect(gain);
      gain.connect(context.destination);
      oscillator.start();
      window.__tone = context;
    });`);
    await page.click("body");
    await waitFor(pagePids, { timeoutMs: 30000, what: "the page's tone at the sound server" });

    player = spawn("paplay", ["--device=speakers", join(sounds, "tone.wav")], { stdio: "ignore" });
    const expected = [{ pid: player.pid, exe: "pacat", name: "pacat", active: true }];
    let apps;
    await waitFor(
      async () => {
        apps = await page.invoke("list_audio_apps");
        return isDeepStrictEqual(apps, { ok: expected });
      },
      { timeoutMs: 30000, intervalMs: 200, what: "paplay alone in list_audio_apps" },
    ).catch(async (error) => {
      assert.fail(`${error.message}: ${JSON.stringify(apps)}, page pids ${await pagePids()}`);
    });

    let levels;
    await waitFor(
      async () => {
        levels = (await page.invoke("audio_levels")).ok ?? {};
        return (levels.apps ?? []).some((app) => app.peak > 0.4);
      },
      { timeoutMs: 30000, intervalMs: 200, what: "paplay's level in audio_levels" },
    ).catch((error) => assert.fail(`${error.message}: ${JSON.stringify(levels)}`));
    assert.deepEqual(
      levels.apps.map((app) => app.pid),
      [player.pid],
      JSON.stringify(levels),
    );
    assert.ok(levels.default_output > 0.4, `default output level: ${JSON.stringify(levels)}`);
  });
});
