import fs from "node:fs";
import path from "node:path";

/** Screenshots are kept a day, and at most the last few of each session. */
const keepMs = 24 * 3600_000;
const keepPerSession = 20;

const rootOf = (dataDir: string) => path.join(dataDir, "screenshots");

/** Stores an uploaded screenshot; the session's oldest ones beyond the limit are removed. */
export async function storeScreenshot(
  dataDir: string,
  sessionId: string,
  bytes: Buffer,
  ext: "png" | "jpg",
  now: number,
): Promise<{ id: string; file: string }> {
  const dir = path.join(rootOf(dataDir), sessionId);
  await fs.promises.mkdir(dir, { recursive: true });
  const id = `${now}-${Math.random().toString(36).slice(2, 8)}`;
  const file = path.join(dir, `${id}.${ext}`);
  await fs.promises.writeFile(file, bytes);
  const names = (await fs.promises.readdir(dir)).sort(byTime);
  for (const old of names.slice(0, Math.max(0, names.length - keepPerSession)))
    await fs.promises.rm(path.join(dir, old), { force: true });
  return { id, file };
}

/** Removes screenshots older than a day, and session folders left empty. */
export async function sweepScreenshots(dataDir: string, now: number): Promise<void> {
  const root = rootOf(dataDir);
  const sessions = await fs.promises.readdir(root).catch(() => [] as string[]);
  for (const session of sessions) {
    const dir = path.join(root, session);
    const names = await fs.promises.readdir(dir).catch(() => [] as string[]);
    let left = names.length;
    for (const name of names) {
      if (now - takenAt(name) <= keepMs) continue;
      await fs.promises.rm(path.join(dir, name), { force: true });
      left -= 1;
    }
    if (!left) await fs.promises.rmdir(dir).catch(() => undefined);
  }
}

/** Names start with the upload time in milliseconds. */
const takenAt = (name: string) => Number(name.split("-", 1)[0]) || 0;
const byTime = (a: string, b: string) => takenAt(a) - takenAt(b) || a.localeCompare(b);
