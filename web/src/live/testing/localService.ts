// Runs the real local Mirel service (service/bin/mirel-service) for Node-side tests and tools:
// a temporary data directory, one account, a session, and a live ticket source.

import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const serviceRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../../../../service");
const serviceBin = join(serviceRoot, "bin", "mirel-service");

/** Why the local service cannot run here, or null when it can. */
export function localServiceUnavailable(): string | null {
  if (!existsSync(join(serviceRoot, "dist"))) {
    return `the local service is not built (${join(serviceRoot, "dist")} is missing; run npm run build in service/)`;
  }
  if (!existsSync(serviceBin)) return `${serviceBin} is missing`;
  return null;
}

function run(args: string[], stdin?: string): Promise<{ code: number | null; out: string }> {
  return new Promise((done, fail) => {
    const child = spawn(serviceBin, args, { stdio: ["pipe", "pipe", "pipe"] });
    let out = "";
    child.stdout.on("data", (chunk: Buffer) => (out += chunk.toString()));
    child.stderr.on("data", (chunk: Buffer) => (out += chunk.toString()));
    child.on("error", fail);
    child.on("close", (code) => done({ code, out }));
    child.stdin.end(stdin ?? "");
  });
}

export interface LocalService {
  baseUrl: string;
  port: number;
  /** Stops the process abruptly, as a crash or a dropped server would. */
  kill(): Promise<void>;
  /** Starts it again on the same port and data directory. */
  restart(): Promise<void>;
  /** Kills it and removes the data directory. */
  dispose(): Promise<void>;
  /** Signs in (creating the account first) and returns a bearer token. */
  signIn(email: string, password: string): Promise<string>;
  request<T>(token: string, method: string, path: string, body?: unknown): Promise<T>;
}

function waitForListening(child: ChildProcess): Promise<string> {
  return new Promise((done, fail) => {
    let seen = "";
    const onData = (chunk: Buffer) => {
      seen += chunk.toString();
      const match = /mirel-service: listening on (http:\/\/\S+)/.exec(seen);
      if (match?.[1]) {
        child.stdout?.off("data", onData);
        done(match[1]);
      }
    };
    child.stdout?.on("data", onData);
    child.stderr?.on("data", (chunk: Buffer) => (seen += chunk.toString()));
    child.on("exit", (code) => fail(new Error(`mirel-service exited (${code}): ${seen.trim()}`)));
  });
}

export async function startLocalService(): Promise<LocalService> {
  const dataDir = mkdtempSync(join(tmpdir(), "mirel-live-"));
  let child: ChildProcess | null = null;
  let port = 0;

  const launch = async () => {
    // Transcripts come from replays only, whatever recogniser is installed.
    child = spawn(serviceBin, ["--port", String(port), "--data", dataDir, "--speech", "mock"], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    const url = await waitForListening(child);
    port = Number(new URL(url).port);
    return url;
  };
  const kill = () =>
    new Promise<void>((done) => {
      const running = child;
      child = null;
      if (!running || running.exitCode !== null) return done();
      running.once("exit", () => done());
      running.kill("SIGKILL");
    });

  const baseUrl = await launch();

  const request = async <T>(token: string, method: string, path: string, body?: unknown) => {
    const response = await fetch(baseUrl + path, {
      method,
      headers: {
        ...(token ? { authorization: `Bearer ${token}` } : {}),
        ...(body === undefined ? {} : { "content-type": "application/json" }),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}: ${text}`);
    return (text ? JSON.parse(text) : null) as T;
  };

  return {
    baseUrl,
    get port() {
      return port;
    },
    kill,
    restart: async () => {
      await kill();
      await launch();
    },
    dispose: async () => {
      await kill();
      rmSync(dataDir, { recursive: true, force: true });
    },
    signIn: async (email, password) => {
      const added = await run(["add-user", email, "--password-stdin", "--data", dataDir], password);
      if (added.code !== 0) throw new Error(`add-user failed: ${added.out.trim()}`);
      const result = await request<{ access_token: string }>("", "POST", "/v1/auth/login", {
        email,
        password,
      });
      return result.access_token;
    },
    request,
  };
}
