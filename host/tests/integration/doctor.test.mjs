// mirel-doctor on the virtual desktop's PulseAudio: it lists the virtual devices and a playing
// app, records a tone from the virtual microphone, from `speakers` and from one app into WAV
// files of the app's capture format at the tone's level, reports a device that comes and goes
// while it records, and answers a wrong command line with exit status 2.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";
import { toneWav, waitFor } from "./mirel-driver.mjs";

const run = promisify(execFile);
const doctorBinary = resolve(
  process.env.MIREL_DOCTOR_BINARY ??
    new URL("../../../build/mirel-doctor", import.meta.url).pathname,
);

const AMPLITUDE = 8000;
// A sine's RMS is its amplitude over √2.
const TONE_RMS = AMPLITUDE / 32768 / Math.SQRT2;

/** Runs the doctor; resolves with its exit status and both streams, whatever the status. */
function doctor(args) {
  return new Promise((done) => {
    execFile(doctorBinary, args, { timeout: 120000 }, (error, stdout, stderr) =>
      done({ code: error ? (error.code ?? -1) : 0, stdout, stderr }),
    );
  });
}

/** The format fields and samples of a PCM WAV file. */
function readWav(file) {
  const bytes = readFileSync(file);
  assert.equal(bytes.toString("latin1", 0, 4), "RIFF");
  assert.equal(bytes.toString("latin1", 8, 16), "WAVEfmt ");
  assert.equal(bytes.readUInt32LE(4), bytes.length - 8, "RIFF size");
  assert.equal(bytes.toString("latin1", 36, 40), "data");
  assert.equal(bytes.readUInt32LE(40), bytes.length - 44, "data size");
  const samples = new Int16Array(
    bytes.buffer.slice(bytes.byteOffset + 44, bytes.byteOffset + bytes.length),
  );
  return {
    format: bytes.readUInt16LE(20),
    channels: bytes.readUInt16LE(22),
    rate: bytes.readUInt32LE(24),
    byteRate: bytes.readUInt32LE(28),
    bits: bytes.readUInt16LE(34),
    samples,
  };
}

/** RMS (full scale 1.0) of the loudest of the file's whole seconds. */
function loudestSecondRms(samples) {
  let best = 0;
  for (let start = 0; start + 16000 <= samples.length; start += 16000) {
    let sum = 0;
    for (let i = start; i < start + 16000; i++)
      sum += (samples[i] / 32768) ** 2;
    best = Math.max(best, Math.sqrt(sum / 16000));
  }
  return best;
}

function assertToneFile(file, seconds) {
  const wav = readWav(file);
  assert.deepEqual(
    {
      format: wav.format,
      channels: wav.channels,
      rate: wav.rate,
      byteRate: wav.byteRate,
      bits: wav.bits,
    },
    { format: 1, channels: 1, rate: 16000, byteRate: 32000, bits: 16 },
  );
  assert.equal(wav.samples.length, seconds * 16000);
  const rms = loudestSecondRms(wav.samples);
  assert.ok(
    Math.abs(rms - TONE_RMS) < TONE_RMS * 0.1,
    `RMS ${rms}, the tone's is ${TONE_RMS}`,
  );
}

describe("mirel-doctor", () => {
  let dir;
  const players = [];

  const play = (device) => {
    const player = spawn(
      "paplay",
      [`--device=${device}`, join(dir, "tone.wav")],
      { stdio: "ignore" },
    );
    players.push(player);
    return player;
  };

  before(() => {
    dir = mkdtempSync(join(tmpdir(), "mirel-doctor-"));
    writeFileSync(
      join(dir, "tone.wav"),
      toneWav(60, { amplitude: AMPLITUDE, step: 0.17 }),
    );
  });

  after(async () => {
    for (const player of players) {
      if (player.exitCode === null && player.signalCode === null) {
        player.kill("SIGTERM");
        await once(player, "exit");
      }
    }
    rmSync(dir, { recursive: true, force: true });
  });

  it("lists the virtual devices with their defaults", async () => {
    const { code, stdout, stderr } = await doctor(["devices"]);
    assert.equal(code, 0, stderr);
    const [inputs, outputs] = stdout.split("Outputs:\n");
    assert.match(
      inputs,
      /^Microphones:\n {2}Virtual Microphone {2}\(default, communications\)\n {6}id: mic\n/,
    );
    assert.match(
      outputs,
      /^ {2}Speakers {2}\(default, communications\)\n {6}id: speakers\n/,
    );
    assert.match(outputs, /\n {2}Headset\n {6}id: headset\n/);
  });

  it("records the microphone and an output at the tones' levels and lists the playing app", async () => {
    play("mic_feed");
    const speakers = play("speakers");
    await waitFor(
      async () =>
        (await doctor(["apps"])).stdout.includes(`pid ${speakers.pid}, `),
      {
        what: "paplay in the app list",
      },
    );
    const out = join(dir, "both");
    const { code, stdout, stderr } = await doctor([
      "record",
      "--seconds",
      "3",
      "--dir",
      out,
    ]);
    assert.equal(code, 0, stderr);
    assert.match(stdout, /Microphone: active "Virtual Microphone"/);
    assert.match(stdout, /System audio: active "Speakers"/);
    assert.match(
      stdout,
      /second 2 {2}Microphone {2}peak -\d+\.\d dBFS {2}RMS -\d+\.\d dBFS/,
    );
    assert.match(
      stdout,
      /Summary:\n {2}Microphone "Virtual Microphone": 3\.00 s, peak -12\.2 dBFS, RMS -15\.3 dBFS/,
    );
    assertToneFile(join(out, "microphone.wav"), 3);
    assertToneFile(join(out, "other-party.wav"), 3);
  });

  it("records one app's audio alone, and reports an output that appears and goes away meanwhile", async () => {
    const player = play("headset");
    await waitFor(
      async () =>
        (await doctor(["apps"])).stdout.includes(`pid ${player.pid}, `),
      {
        what: "paplay in the app list",
      },
    );
    const out = join(dir, "app");
    const recording = doctor([
      "record",
      "--seconds",
      "4",
      "--mic",
      "none",
      "--app",
      String(player.pid),
      "--dir",
      out,
    ]);
    await new Promise((done) => setTimeout(done, 1500));
    const { stdout: module } = await run("pactl", [
      "load-module",
      "module-null-sink",
      "sink_name=doctor_spare",
      "sink_properties=device.description=Doctor-Spare",
    ]);
    await new Promise((done) => setTimeout(done, 1200));
    await run("pactl", ["unload-module", module.trim()]);
    const { code, stdout, stderr } = await recording;
    assert.equal(code, 0, stderr);
    assert.match(stdout, /App audio: active/);
    assert.doesNotMatch(stdout, /Microphone/);
    assert.match(
      stdout,
      /output added: "Doctor-Spare" \(doctor_spare\)[^]*output removed: "Doctor-Spare" \(doctor_spare\)/,
    );
    assertToneFile(join(out, "other-party.wav"), 4);
  });

  it("says what is wrong, and exits 1 when it could not record and 2 for a wrong command line", async () => {
    const usage = await doctor(["record", "--seconds", "0"]);
    assert.equal(usage.code, 2);
    assert.equal(
      usage.stderr,
      'mirel-doctor: --seconds takes a whole number from 1 to 3600.\nRun "mirel-doctor --help" for the commands and options.\n',
    );
    const help = await doctor(["--help"]);
    assert.equal(help.code, 0);
    assert.match(help.stdout, /^Usage: mirel-doctor COMMAND \[OPTIONS\]/);

    // A microphone that is not there: the capture falls back to the default, as the app does.
    const missing = await doctor([
      "record",
      "--seconds",
      "1",
      "--mic",
      "no-such-mic",
      "--output",
      "none",
      "--dir",
      join(dir, "x"),
    ]);
    assert.equal(missing.code, 0, missing.stderr);
    assert.match(missing.stdout, /Microphone: fallback "Virtual Microphone"/);

    const gone = await doctor([
      "record",
      "--seconds",
      "1",
      "--mic",
      "none",
      "--app",
      "999999",
      "--dir",
      join(dir, "y"),
    ]);
    assert.equal(gone.code, 1);
    assert.equal(
      gone.stderr,
      "App audio unavailable: the app isn't running.\n",
    );
    assert.equal(gone.stdout, "");
    assert.ok(!existsSync(join(dir, "y", "other-party.wav")), "an empty file was left for the app");

    const unwritable = await doctor([
      "record",
      "--seconds",
      "1",
      "--dir",
      "/proc/mirel-doctor",
    ]);
    assert.equal(unwritable.code, 1);
    assert.match(unwritable.stderr, /^Couldn't create \/proc\/mirel-doctor: /);
  });
});
