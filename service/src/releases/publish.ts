import { execFile } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { promisify } from "node:util";
import type { Db } from "../db/open.js";
import { validVersion } from "./semver.js";
import { platforms, releasesDir, type Platform } from "./store.js";

const run = promisify(execFile);

/** The trusted comment names the version, so a signature cannot be replayed for another one. */
export const trustedComment = (version: string, file: string, unixS: number) =>
  `version:${version} file:${file} timestamp:${unixS}`;

export interface PublishInput {
  file: string;
  version: string;
  keyFile: string;
  platform: string;
  notes?: string;
  dataDir: string;
  db: Db;
  now: number;
}

/**
 * Copies the package into the releases folder, signs it with minisign and records it. The
 * secret key is handed to minisign as a path; it never passes through this process.
 */
export async function publishRelease(
  input: PublishInput,
): Promise<{ version: string; file: string }> {
  if (!validVersion(input.version))
    throw new Error(`"${input.version}" isn't a version like 1.2.3.`);
  if (!(platforms as readonly string[]).includes(input.platform))
    throw new Error(`The platform must be one of ${platforms.join(", ")}.`);
  const platform = input.platform as Platform;
  const name = path.basename(input.file);
  if (!/^[A-Za-z0-9._-]{1,120}$/.test(name) || name.startsWith("."))
    throw new Error(
      "The package name may only hold letters, digits, dots, dashes and underscores.",
    );
  if (!fs.statSync(input.file).isFile()) throw new Error("The package isn't a file.");
  const dir = path.join(releasesDir(input.dataDir), platform, input.version);
  fs.mkdirSync(dir, { recursive: true });
  const target = path.join(dir, name);
  fs.copyFileSync(input.file, target);
  const sigFile = `${target}.minisig`;
  fs.rmSync(sigFile, { force: true });
  const comment = trustedComment(input.version, name, Math.floor(input.now / 1000));
  await run("minisign", ["-S", "-s", input.keyFile, "-m", target, "-x", sigFile, "-t", comment], {
    timeout: 60_000,
  });
  const signature = fs.readFileSync(sigFile, "utf8");
  input.db
    .prepare(
      `INSERT OR REPLACE INTO releases (platform, version, file, signature, notes, pub_date)
       VALUES (?, ?, ?, ?, ?, ?)`,
    )
    .run(
      platform,
      input.version,
      name,
      signature,
      input.notes ?? null,
      new Date(input.now).toISOString(),
    );
  return { version: input.version, file: target };
}
