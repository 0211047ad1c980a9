// Starts the benchmarks' reference program, mirel-minimal-webkit: the panel's page in a bare
// WebKitGTK window. Its output lines ("first-paint <epoch ms>", whatever an init script posts)
// can be awaited.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const minimalBinary = resolve(
  process.env.MIREL_MINIMAL_WEBKIT ?? new URL("../../build/bench/mirel-minimal-webkit", import.meta.url).pathname,
);

/** Launches it with `env`; `initScript` (source text) runs at every document start. */
export function startMinimal(env, { initScript } = {}) {
  let scriptDir;
  const args = [];
  if (initScript) {
    scriptDir = mkdtempSync(join(tmpdir(), "mirel-minimal-"));
    writeFileSync(join(scriptDir, "init.js"), initScript);
    args.push("--init-script", join(scriptDir, "init.js"));
  }
  const child = spawn(minimalBinary, args, { env, stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  let errors = "";
  const waiting = [];
  const check = () => {
    for (const waiter of [...waiting]) {
      const match = waiter.pattern.exec(output);
      if (match) {
        waiting.splice(waiting.indexOf(waiter), 1);
        waiter.resolve(match);
      }
    }
  };
  child.stdout.on("data", (chunk) => {
    output += chunk;
    check();
  });
  child.stderr.on("data", (chunk) => (errors += chunk));
  const exited = once(child, "exit");
  exited.then(([code, signal]) => {
    for (const waiter of waiting.splice(0))
      waiter.reject(new Error(`mirel-minimal-webkit exited (${code ?? signal}): ${errors}`));
  });
  return {
    child,
    /** The first match of `pattern` in its output, waiting up to `timeoutMs`. */
    line(pattern, timeoutMs = 60000) {
      return new Promise((resolve_, reject) => {
        const timer = setTimeout(() => reject(new Error(`mirel-minimal-webkit: no ${pattern}: ${errors}`)), timeoutMs);
        const done = (fn) => (value) => {
          clearTimeout(timer);
          fn(value);
        };
        waiting.push({ pattern, resolve: done(resolve_), reject: done(reject) });
        check();
      });
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill("SIGTERM");
        await exited;
      }
      if (scriptDir) rmSync(scriptDir, { recursive: true, force: true });
    },
  };
}
