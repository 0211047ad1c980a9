import fs from "node:fs";
import { buildService } from "../app.js";
import type { EmailVerification } from "../auth/deps.js";

export async function serve(opts: {
  host: string;
  port: number;
  dataDir: string;
  emailVerification: EmailVerification;
  google: boolean;
  liveGraceMs: number;
  tls?: { certFile: string; keyFile: string };
}): Promise<void> {
  const tls = opts.tls && {
    cert: fs.readFileSync(opts.tls.certFile),
    key: fs.readFileSync(opts.tls.keyFile),
  };
  const service = await buildService({
    tls,
    dataDir: opts.dataDir,
    config: { emailVerification: opts.emailVerification, google: opts.google },
    liveGraceMs: opts.liveGraceMs,
    log: (line) => process.stderr.write(`mirel-service: ${line}\n`),
  });
  const url = await service.listen(opts.host, opts.port);
  process.stdout.write(`mirel-service: listening on ${url}\n`);
  let closing = false;
  const stop = () => {
    if (closing) return;
    closing = true;
    service.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}
