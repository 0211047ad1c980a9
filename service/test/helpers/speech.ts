import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import readline from "node:readline";
import { readWorkerLine, type WorkerLine } from "../../src/speech/worker-lines.js";
import { findAsrWorker } from "../../src/speech/worker-path.js";

/** The recorded LibriVox utterances that pocketsphinx-testdata ships, with their words. */
export const librivoxDir = "/usr/share/pocketsphinx/test/data/librivox";

export function librivox(): { pcm: Buffer; words: string }[] {
  const lines = fs.readFileSync(path.join(librivoxDir, "transcription"), "utf8").trim().split("\n");
  return lines.map((line) => {
    const [, words, id] = /^<s> (.*) <\/s> \((.*)\)$/.exec(line)!;
    return { pcm: wavSamples(fs.readFileSync(path.join(librivoxDir, `${id}.wav`))), words: words! };
  });
}

/** The PCM of a WAV file's data chunk. */
export function wavSamples(wav: Buffer): Buffer {
  let at = 12;
  while (at + 8 <= wav.length) {
    const id = wav.toString("ascii", at, at + 4);
    const size = wav.readUInt32LE(at + 4);
    if (id === "data") return wav.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size % 2);
  }
  throw new Error("no data chunk");
}

/** `text` spoken by Festival's US English HTS voice, as 16 kHz mono s16le PCM. */
export const synthesize = (text: string): Buffer =>
  execFileSync(
    "text2wave",
    ["-otype", "raw", "-F", "16000", "-eval", "(voice_cmu_us_slt_arctic_hts)"],
    { input: text, maxBuffer: 64 * 1024 * 1024 },
  );

export const silence = (ms: number) => Buffer.alloc(ms * 32);

/** A steady sine tone at a fifth of full scale. */
export function tone(ms: number, hz = 440): Buffer {
  const out = Buffer.alloc(ms * 32);
  for (let i = 0; i < ms * 16; i++)
    out.writeInt16LE(Math.round(6500 * Math.sin((2 * Math.PI * hz * i) / 16000)), i * 2);
  return out;
}

const words = (s: string) =>
  s
    .toLowerCase()
    .replace(/[^a-z' ]+/g, " ")
    .split(/\s+/)
    .filter(Boolean);

/** Word error rate: word edits (substitutions, insertions, deletions) over the reference's words. */
export function wordErrorRate(reference: string, heard: string): number {
  const ref = words(reference);
  const hyp = words(heard);
  let row = hyp.map((_, j) => j + 1);
  row.unshift(0);
  for (let i = 1; i <= ref.length; i++) {
    const next = [i];
    for (let j = 1; j <= hyp.length; j++)
      next[j] = Math.min(
        row[j]! + 1,
        next[j - 1]! + 1,
        row[j - 1]! + (ref[i - 1] === hyp[j - 1] ? 0 : 1),
      );
    row = next;
  }
  return row[hyp.length]! / Math.max(1, ref.length);
}

/** The worker `make build` built (tests need it). */
export function asrWorker(): string {
  const worker = findAsrWorker();
  if (!worker) throw new Error("mirel-asr is not built: run make build");
  return worker;
}

/** Runs mirel-asr on `pcm` (as fast as it reads) and returns its lines and exit status. */
export async function recognise(pcm: Buffer, args: string[] = []) {
  const child = spawn(asrWorker(), args, { stdio: ["pipe", "pipe", "inherit"] });
  const lines: WorkerLine[] = [];
  readline.createInterface({ input: child.stdout }).on("line", (l) => {
    const line = readWorkerLine(l);
    if (line) lines.push(line);
  });
  child.stdin.on("error", () => undefined);
  child.stdin.end(pcm);
  const code = await new Promise<number | null>((resolve) => child.on("close", resolve));
  const finals = lines.filter((l) => l.type === "final");
  return { code, lines, finals, heard: finals.map((f) => f.text).join(" ") };
}
