// The real local Mirel service, run as a child process on a free port with a temporary data
// folder, plus account creation through its CLI and API.
import { spawn } from "node:child_process";
import type { ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { totpCode } from "./totp";

const serviceBin = fileURLToPath(new URL("../../../service/bin/mirel-service", import.meta.url));
const LISTENING = /mirel-service: listening on (http:\/\/\S+)/;

export interface Account {
  email: string;
  password: string;
  name: string;
}

function runCli(args: string[], input: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const child = spawn(serviceBin, args, { stdio: ["pipe", "ignore", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
    child.on("error", reject);
    child.on("exit", (code) =>
      code === 0 ? resolve() : reject(new Error(`mirel-service ${args[0]} failed: ${stderr}`)),
    );
    child.stdin.end(input);
  });
}

export class LocalService {
  readonly dataDir = mkdtempSync(join(tmpdir(), "mirel-e2e-"));
  private child: ChildProcess | undefined;
  private port = 0;
  url = "";

  /** Starts the service; after a stop it comes back on the same address with the same data. */
  async start(): Promise<string> {
    // Transcripts come from replays only, so what a test sees does not depend on a recogniser.
    const args = ["--port", String(this.port), "--data", this.dataDir, "--speech", "mock"];
    const child = spawn(serviceBin, args, { stdio: ["ignore", "pipe", "pipe"] });
    this.child = child;
    let output = "";
    this.url = await new Promise<string>((resolve, reject) => {
      const onData = (chunk: Buffer) => {
        output += chunk.toString();
        const match = LISTENING.exec(output);
        if (match) resolve(match[1]!);
      };
      child.stdout!.on("data", onData);
      child.stderr!.on("data", (chunk: Buffer) => (output += chunk.toString()));
      child.on("exit", (code) => reject(new Error(`mirel-service exited (${code}): ${output}`)));
      child.on("error", reject);
    });
    child.stdout!.resume();
    child.stderr!.resume();
    this.port = Number(new URL(this.url).port);
    return this.url;
  }

  async stop(): Promise<void> {
    const child = this.child;
    this.child = undefined;
    if (!child || child.exitCode !== null) return;
    await new Promise<void>((resolve) => {
      child.once("exit", () => resolve());
      child.kill("SIGTERM");
    });
  }

  async dispose(): Promise<void> {
    await this.stop();
    rmSync(this.dataDir, { recursive: true, force: true });
  }

  async addUser(account: Account): Promise<void> {
    await runCli(
      [
        "add-user",
        account.email,
        "--name",
        account.name,
        "--password-stdin",
        "--data",
        this.dataDir,
      ],
      `${account.password}\n`,
    );
  }

  async post<T>(path: string, body: unknown, token?: string): Promise<T> {
    const response = await fetch(this.url + path, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        ...(token ? { Authorization: `Bearer ${token}` } : {}),
      },
      body: JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${path} answered ${response.status}`);
    return (await response.json()) as T;
  }

  async signIn(account: Account): Promise<string> {
    const result = await this.post<{ access_token: string }>("/v1/auth/login", {
      email: account.email,
      password: account.password,
    });
    return result.access_token;
  }

  /** Turns on the second factor; returns the secret the test's authenticator uses. */
  async enableTwoFactor(account: Account): Promise<string> {
    const token = await this.signIn(account);
    const { secret } = await this.post<{ secret: string }>("/v1/auth/2fa/setup", {}, token);
    // Each time step's code is good once: enrolment takes the previous step's (still inside the
    // drift window) and leaves the current one to the sign-in under test.
    await this.post("/v1/auth/2fa/enable", { code: totpCode(secret, Date.now() - 30_000) }, token);
    return secret;
  }
}
