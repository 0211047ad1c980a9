import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";

// Runs the built program (npm test builds first).
const bin = path.resolve(import.meta.dirname, "../bin/mirel-service");
const dirs: string[] = [];
const children: ChildProcess[] = [];

afterEach(() => {
  for (const c of children.splice(0)) if (c.exitCode === null) c.kill("SIGKILL");
  for (const d of dirs.splice(0)) fs.rmSync(d, { recursive: true, force: true });
});

const tempDir = () => {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-cli-test-"));
  dirs.push(d);
  return d;
};

function start(
  data: string,
  args: string[] = [],
  env: NodeJS.ProcessEnv = {},
): Promise<{ url: string; child: ChildProcess; out: () => string }> {
  const child = spawn(bin, ["--port", "0", "--data", data, ...args], {
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, ...env },
  });
  children.push(child);
  return new Promise((resolve, reject) => {
    let out = "";
    child.stdout!.on("data", (b: Buffer) => {
      out += b.toString();
      const m = /^mirel-service: listening on (http:\/\/127\.0\.0\.1:\d+)$/m.exec(out);
      if (m) resolve({ url: m[1]!, child, out: () => out });
    });
    child.on("exit", (code) => reject(new Error(`exited with ${code}`)));
  });
}

describe("mirel-service", () => {
  it("serves /health on a free port, adds users from stdin and stops on SIGTERM", async () => {
    const data = tempDir();
    const add = spawnSync(
      bin,
      ["add-user", "ann@example.com", "--name", "Ann", "--password-stdin", "--data", data],
      {
        input: "correct horse battery\n",
      },
    );
    expect(add.status).toBe(0);
    expect(add.stdout.toString()).not.toContain("correct horse");
    const again = spawnSync(
      bin,
      ["add-user", "ann@example.com", "--password-stdin", "--data", data],
      { input: "x".repeat(12) },
    );
    expect(again.status).toBe(1);

    const { url, child } = await start(data);
    expect((await (await fetch(`${url}/health`)).json()).status).toBe("ok");
    const login = await fetch(`${url}/v1/auth/login`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ email: "ann@example.com", password: "correct horse battery" }),
    });
    expect(login.status).toBe(200);
    const exited = new Promise<number | null>((r) => child.on("exit", r));
    child.kill("SIGTERM");
    expect(await exited).toBe(0);
    expect(fs.existsSync(path.join(data, "token-signing.key"))).toBe(true);
  });

  it("refuses add-user without --password-stdin, and a recogniser it does not have", () => {
    const res = spawnSync(bin, ["add-user", "ann@example.com", "--data", tempDir()]);
    expect(res.status).toBe(2);
    expect(spawnSync(bin, ["--speech", "whisper", "--data", tempDir()]).status).toBe(2);
  });

  it("refuses a transcription service that is not https, without repeating its address", () => {
    const url = "http://stt.example.com/hunter2";
    const res = spawnSync(bin, ["--port", "0", "--stt-url", url, "--data", tempDir()]);
    expect(res.status).toBe(1);
    expect(res.stderr.toString()).toMatch(/^mirel-service: .*must be https/);
    expect(res.stderr.toString()).not.toContain("hunter2");
  });

  it.each<[string[], NodeJS.ProcessEnv, RegExp]>([
    [
      ["--speech", "mock"],
      {},
      /^mirel-service: speech recognition: none \(transcripts come from replays only\)$/m,
    ],
    [[], {}, /^mirel-service: speech recognition: PocketSphinx, US English \(\/.*\/mirel-asr\)$/m],
    [
      [],
      { MIREL_ASR_WORKER: "/nonexistent/mirel-asr" },
      /^mirel-service: speech recognition: not installed \(mirel-asr was not found; make build builds it\)$/m,
    ],
  ])("with %j and %j says which speech recogniser it runs", async (args, env, line) => {
    const { child, out } = await start(tempDir(), args, env);
    await new Promise<void>((resolve) => {
      const check = () => (line.test(out()) ? resolve() : setTimeout(check, 20));
      check();
    });
    child.kill("SIGTERM");
  });
});
