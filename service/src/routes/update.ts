import fs from "node:fs";
import path from "node:path";
import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { notFound } from "../http/errors.js";
import { validVersion } from "../releases/semver.js";
import {
  newerRelease,
  platforms,
  releasesDir,
  type Platform,
  type ReleaseRow,
} from "../releases/store.js";

const isPlatform = (p: string): p is Platform => (platforms as readonly string[]).includes(p);

export function updateRoutes(app: FastifyInstance, ctx: Ctx): void {
  /** The release manifest; 204 when nothing newer than the running version was published. */
  app.get("/v1/desktop/update/:platform/:arch/:version", async (req, reply) => {
    const { platform, arch, version } = req.params as {
      platform: string;
      arch: string;
      version: string;
      file: string;
    };
    if (!isPlatform(platform) || arch !== "x86_64" || !validVersion(version)) throw notFound();
    const release = newerRelease(ctx, platform, version);
    if (!release) return reply.code(204).send();
    const url = `${ctx.baseUrl}/v1/desktop/download/${platform}/${release.version}/${encodeURIComponent(release.file)}`;
    const entry = { url, signature: release.signature };
    return {
      version: release.version,
      notes: release.notes ?? "",
      pub_date: release.pub_date,
      ...entry,
      platforms: { [`${platform}-x86_64`]: entry },
    };
  });

  app.get("/v1/desktop/download/:platform/:version/:file", async (req, reply) => {
    const { platform, version, file } = req.params as {
      platform: string;
      arch: string;
      version: string;
      file: string;
    };
    if (!isPlatform(platform) || !validVersion(version)) throw notFound();
    const row = ctx.db
      .prepare("SELECT * FROM releases WHERE platform = ? AND version = ? AND file = ?")
      .get(platform, version, file) as ReleaseRow | undefined;
    if (!row) throw notFound();
    const full = path.join(releasesDir(ctx.dataDir), platform, version, row.file);
    const size = fs.statSync(full).size;
    return reply
      .type("application/octet-stream")
      .header("Content-Length", size)
      .header("Content-Disposition", `attachment; filename="${row.file}"`)
      .send(fs.createReadStream(full));
  });
}
