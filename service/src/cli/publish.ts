import { ensureDataDir } from "../data-dir.js";
import { openDatabase } from "../db/open.js";
import { publishRelease, type PublishInput } from "../releases/publish.js";

export async function publish(opts: Omit<PublishInput, "db" | "now">): Promise<number> {
  const db = openDatabase(ensureDataDir(opts.dataDir));
  try {
    const r = await publishRelease({ ...opts, db, now: Date.now() });
    process.stdout.write(`mirel-service: published ${r.version} as ${r.file}\n`);
    return 0;
  } catch (e) {
    const err = e as Error & { stderr?: string };
    const why = err.stderr?.trim() || err.message;
    process.stderr.write(`mirel-service: publish failed: ${why}\n`);
    return 1;
  } finally {
    db.close();
  }
}
