import { parseArgs } from "node:util";
import { addUser } from "./cli/add-user.js";
import { printOutbox } from "./cli/outbox.js";
import { publish } from "./cli/publish.js";
import { serve, type SttFlags } from "./cli/serve.js";
import { defaultDataDir } from "./data-dir.js";
import { speechEngines } from "./speech/config.js";

const usage = `usage:
  mirel-service [--host 127.0.0.1] [--port 8787] [--data DIR] [--email-verification required|optional] [--google on|off] [--reconnect-grace SECONDS]
                [--speech pocketsphinx|mock]
                [--stt-url BASE [--stt-model MODEL] [--stt-key-file FILE] [--stt-path PATH] [--stt-timeout SECONDS]]
                [--tls-cert CERTFILE --tls-key KEYFILE]
  A transcription service may also be named by MIREL_STT_URL, MIREL_STT_MODEL, MIREL_STT_KEY_FILE,
  MIREL_STT_PATH and MIREL_STT_TIMEOUT; without a key file, DIR/stt-key (mode 600) is its key.
  mirel-service add-user EMAIL [--name NAME] --password-stdin [--unverified] [--data DIR]
  mirel-service outbox [--data DIR]
  mirel-service publish FILE --version V --key SECRETKEYFILE [--platform windows|linux] [--notes TEXT] [--data DIR]
`;

/** The transcription service the flags, else the environment, name. */
function sttOptions(
  flags: Record<string, string | boolean | undefined>,
  env: NodeJS.ProcessEnv,
): SttFlags | undefined {
  const pick = (flag: string, variable: string) => {
    const v = flags[flag];
    return typeof v === "string" ? v : env[variable] || undefined;
  };
  const url = pick("stt-url", "MIREL_STT_URL");
  if (!url) return undefined;
  const timeout = pick("stt-timeout", "MIREL_STT_TIMEOUT");
  return {
    url,
    model: pick("stt-model", "MIREL_STT_MODEL"),
    keyFile: pick("stt-key-file", "MIREL_STT_KEY_FILE"),
    path: pick("stt-path", "MIREL_STT_PATH"),
    timeoutMs: timeout === undefined ? undefined : Number(timeout) * 1000,
  };
}

async function main(): Promise<number> {
  const { values, positionals } = parseArgs({
    allowPositionals: true,
    options: {
      host: { type: "string", default: "127.0.0.1" },
      port: { type: "string", default: "8787" },
      data: { type: "string" },
      "email-verification": { type: "string", default: "optional" },
      google: { type: "string", default: "on" },
      "reconnect-grace": { type: "string", default: "60" },
      speech: { type: "string", default: "pocketsphinx" },
      "stt-url": { type: "string" },
      "stt-model": { type: "string" },
      "stt-key-file": { type: "string" },
      "stt-path": { type: "string" },
      "stt-timeout": { type: "string" },
      name: { type: "string" },
      "password-stdin": { type: "boolean", default: false },
      unverified: { type: "boolean", default: false },
      version: { type: "string" },
      key: { type: "string" },
      platform: { type: "string", default: "windows" },
      notes: { type: "string" },
      "tls-cert": { type: "string" },
      "tls-key": { type: "string" },
      help: { type: "boolean", default: false },
    },
  });
  if (values.help) {
    process.stdout.write(usage);
    return 0;
  }
  const dataDir = values.data ?? defaultDataDir();
  const [command, arg] = positionals;
  switch (command) {
    case undefined: {
      const port = Number(values.port);
      const ev = values["email-verification"];
      const grace = Number(values["reconnect-grace"]);
      const certFile = values["tls-cert"];
      const keyFile = values["tls-key"];
      const speech = speechEngines.find((e) => e === values.speech);
      if (
        !Number.isFinite(grace) ||
        grace < 0 ||
        !Number.isInteger(port) ||
        !certFile !== !keyFile ||
        port < 0 ||
        port > 65535 ||
        (ev !== "required" && ev !== "optional") ||
        !speech
      ) {
        process.stderr.write(usage);
        return 2;
      }
      await serve({
        host: values.host,
        port,
        dataDir,
        emailVerification: ev,
        google: values.google !== "off",
        liveGraceMs: grace * 1000,
        speech,
        stt: sttOptions(values, process.env),
        tls: certFile && keyFile ? { certFile, keyFile } : undefined,
      });
      return -1; // keeps running
    }
    case "add-user":
      if (!arg) break;
      return addUser({
        email: arg,
        name: values.name,
        dataDir,
        passwordStdin: values["password-stdin"],
        unverified: values.unverified,
      });
    case "outbox":
      return printOutbox(dataDir);
    case "publish":
      if (!arg || !values.version || !values.key) break;
      return publish({
        file: arg,
        version: values.version,
        keyFile: values.key,
        platform: values.platform,
        notes: values.notes,
        dataDir,
      });
  }
  process.stderr.write(usage);
  return 2;
}

main().then(
  (code) => {
    if (code >= 0) process.exit(code);
  },
  (e: unknown) => {
    process.stderr.write(`mirel-service: ${e instanceof Error ? e.message : String(e)}\n`);
    process.exit(1);
  },
);
