import path from "node:path";
import type { Db } from "../db/open.js";
import { compareVersions } from "./semver.js";

export const platforms = ["windows", "linux"] as const;
export type Platform = (typeof platforms)[number];

export interface ReleaseRow {
  platform: Platform;
  version: string;
  file: string;
  signature: string;
  notes: string | null;
  pub_date: string;
}

export const releasesDir = (dataDir: string) => path.join(dataDir, "releases");

/** The newest published release for a platform that is newer than `current`. */
export function newerRelease(ctx: { db: Db }, platform: Platform, current: string) {
  const rows = ctx.db
    .prepare("SELECT * FROM releases WHERE platform = ?")
    .all(platform) as ReleaseRow[];
  return rows
    .filter((r) => compareVersions(r.version, current) > 0)
    .sort((a, b) => compareVersions(b.version, a.version))[0];
}
