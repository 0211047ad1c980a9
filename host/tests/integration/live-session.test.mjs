// A live session end to end on the real executable: the local service, the PulseAudio virtual
// devices of desktop-env and the page driven over WebDriver. Tones played into the `speakers`
// sink and into the virtual microphone must arrive in the service's recording of each channel.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";
import { click, play, playReplay, signIn, startInterview, tone } from "./live-flow.mjs";
import { WebDriver, freshProfile, startService, waitFor } from "./mirel-driver.mjs";

const run = promisify(execFile);
const RATE = 16000;
const TONE_SECONDS = 2;
// Different levels per source, so that each recording shows which tone it carries.
const SPEAKERS_AMPLITUDE = 0.5;
const MIC_AMPLITUDE = 0.125;

/** The rms of every 100 ms of a recorded WAV (16 kHz mono s16le after a 44-byte header). */
function windowLevels(file) {
  if (!existsSync(file)) return [];
  const pcm = readFileSync(file).subarray(44);
  const window = RATE / 10;
  const levels = [];
  for (let start = 0; start + window * 2 <= pcm.length; start += window * 2) {
    let sum = 0;
    for (let i = 0; i < window; i++) sum += (pcm.readInt16LE(start + i * 2) / 32768) ** 2;
    levels.push(Math.sqrt(sum / window));
  }
  return levels;
}

/** Seconds of the recording whose level lies within 35 % of the tone's rms. */
function secondsAtToneLevel(file, amplitude) {
  const expected = amplitude / Math.SQRT2;
  return windowLevels(file).filter((rms) => Math.abs(rms - expected) <= expected * 0.35).length / 10;
}

describe("a live session with real audio", () => {
  let profile;
  let driver;
  let page;
  let service;
  let capturing = false;

  before(async () => {
    profile = freshProfile();
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await waitFor(() => page.execute("return document.readyState === 'complete'"), { what: "the page" });
    const probe = await page.invoke("start_capture", {});
    capturing = !("err" in probe) || !/not found|unknown command/i.test(String(probe.err));
    if (!capturing) return;
    service = await startService();
  });

  after(async () => {
    await page?.close();
    await driver?.stop();
    await service?.stop();
    profile?.dispose();
  });

  it("records each channel's tone, shows a replay's transcript and answer, and stops capture at the end", async (t) => {
    if (!capturing) {
      t.skip("start_capture is not registered in this build of mirel yet");
      return;
    }
    await signIn(page, service);
    const launch = await startInterview(page);
    assert.equal(launch.systemAudio, true);
    assert.equal(launch.systemDevice, "speakers");
    assert.ok(launch.micDeviceId, "the chosen microphone is passed on");

    const sounds = mkdtempSync(join(tmpdir(), "mirel-tones-"));
    try {
      writeFileSync(join(sounds, "speakers.raw"), tone(440, SPEAKERS_AMPLITUDE, TONE_SECONDS));
      writeFileSync(join(sounds, "mic.raw"), tone(660, MIC_AMPLITUDE, TONE_SECONDS));
      await Promise.all([play("speakers", join(sounds, "speakers.raw")), play("mic_feed", join(sounds, "mic.raw"))]);
    } finally {
      rmSync(sounds, { recursive: true, force: true });
    }
    const audio = join(service.dataDir, "audio", launch.sessionId);
    const heard = (name, amplitude) => secondsAtToneLevel(join(audio, name), amplitude);
    await waitFor(() => heard("system.wav", SPEAKERS_AMPLITUDE) >= TONE_SECONDS - 0.5, { what: "the speakers tone" });
    await waitFor(() => heard("mic.wav", MIC_AMPLITUDE) >= TONE_SECONDS - 0.5, { what: "the microphone tone" });
    assert.ok(heard("system.wav", SPEAKERS_AMPLITUDE) <= TONE_SECONDS + 0.5);
    assert.ok(heard("mic.wav", MIC_AMPLITUDE) <= TONE_SECONDS + 0.5);
    // Each recording carries its own source only.
    assert.ok(heard("mic.wav", SPEAKERS_AMPLITUDE) < 0.5);
    assert.ok(heard("system.wav", MIC_AMPLITUDE) < 0.5);

    // A replay in the expanded panel, where the transcript shows beside the answer.
    assert.deepEqual(await page.invoke("window|set_size", { width: 920, height: 680 }), { ok: null });
    assert.ok(await click(page, "^Expand$"), "the Expand button");
    await playReplay(page, 10);
    await waitFor(() => page.execute("return document.querySelectorAll('.transcript li').length >= 2"), {
      what: "the replay's transcript",
    });
    await waitFor(() => page.execute("return Boolean(document.querySelector('article.answer-card'))"), {
      timeoutMs: 30000,
      what: "an answer",
    });

    // Record streams of clients (desktop-env's own remapping module has none).
    const recording = async () =>
      (await run("pactl", ["list", "short", "source-outputs"])).stdout
        .split("\n")
        .filter((line) => line.trim() && line.split("\t")[2] !== "-").length;
    assert.ok((await recording()) >= 2, "both channels record while the session runs");
    await click(page, "^End$");
    await waitFor(() => click(page, "^End session$"), { what: "the end dialog" });
    await waitFor(() => page.execute("return document.body.innerText.includes('Recent sessions')"), { what: "home after the end" });
    // Capture streams close; the picker's level streams, if any, close a few seconds later.
    await waitFor(async () => (await recording()) === 0, { timeoutMs: 20000, what: "no recording streams" });
  });
});
