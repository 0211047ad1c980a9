import fs from "node:fs";
import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser } from "../auth/guard.js";
import { newerRelease } from "../releases/store.js";
import { serviceVersion } from "../version.js";

interface Check {
  id: string;
  label: string;
  status: "ok" | "warn" | "fail";
  severity?: "blocker";
  detail: string;
  fix?: string;
}

export function healthRoutes(app: FastifyInstance, ctx: Ctx): void {
  app.get("/health", async (_req, reply) => {
    reply.header("Cache-Control", "no-store");
    return { status: "ok", version: serviceVersion, live_sessions: ctx.live.count };
  });

  app.get("/v1/preflight", async (req) => {
    const user = requireUser(ctx, req);
    const q = req.query as Record<string, unknown>;
    const appVersion = typeof q.app_version === "string" ? q.app_version.slice(0, 32) : "";
    const checks: Check[] = [
      { id: "account", label: "Account", status: "ok", detail: `Signed in as ${user.email}.` },
    ];
    if (ctx.config.emailVerification === "required" && !user.email_verified)
      checks.push({
        id: "email",
        label: "Email",
        status: "fail",
        severity: "blocker",
        detail: "Your email isn't confirmed yet.",
        fix: "Enter the code from the email, or open its link.",
      });
    checks.push(
      {
        id: "transcription",
        label: "Transcription",
        status: "ok",
        detail: "Local mock transcription is ready.",
      },
      { id: "answers", label: "Answers", status: "ok", detail: "Local mock answers are ready." },
    );
    const newer = /^\d+\.\d+\.\d+/.test(appVersion)
      ? (newerRelease(ctx, "windows", appVersion) ?? newerRelease(ctx, "linux", appVersion))
      : undefined;
    checks.push(
      newer
        ? {
            id: "app_version",
            label: "App version",
            status: "warn",
            detail: `Mirel ${newer.version} is available.`,
            fix: "Restart Mirel to update.",
          }
        : {
            id: "app_version",
            label: "App version",
            status: "ok",
            detail: appVersion ? `Mirel ${appVersion} is up to date.` : "Up to date.",
          },
    );
    try {
      const s = fs.statfsSync(ctx.dataDir);
      const freeMb = Math.floor((s.bavail * s.bsize) / 1024 / 1024);
      checks.push(
        freeMb < 200
          ? {
              id: "storage",
              label: "Storage",
              status: "warn",
              detail: `Only ${freeMb} MB free for recordings.`,
              fix: "Free some disk space.",
            }
          : {
              id: "storage",
              label: "Storage",
              status: "ok",
              detail: "Enough space for recordings.",
            },
      );
    } catch {
      // No disk figures on this system: nothing to report.
    }
    return { checks };
  });
}
