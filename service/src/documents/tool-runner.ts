import { spawn, type ChildProcess } from "node:child_process";

// Starting a process from the service blocks its event loop while the kernel copies the
// service's memory map (milliseconds, far more on a busy machine). A small helper process
// starts the tools instead and answers over IPC, so every live session keeps its pace.
const helperScript = `
const { execFile } = require("node:child_process");
const os = require("node:os");
const running = new Set();
process.on("message", ({ id, cmd, args, timeoutMs, nice }) => {
  const env = { ...process.env, OMP_THREAD_LIMIT: "1" };
  const child = execFile(cmd, args, { timeout: timeoutMs, maxBuffer: 20 * 1024 * 1024, env },
    (err, stdout) => {
      running.delete(child);
      process.send({ id, stdout: err ? null : stdout });
    });
  running.add(child);
  try { os.setPriority(child.pid, nice); } catch {}
});
process.on("disconnect", () => {
  for (const c of running) c.kill("SIGKILL");
  process.exit(0);
});
`;

interface Reply {
  id: number;
  stdout: string | null;
}

let helper: ChildProcess | undefined;
let nextId = 0;
const pending = new Map<number, (stdout: string | undefined) => void>();

function start(): ChildProcess {
  const child = spawn(process.execPath, ["-e", helperScript], {
    stdio: ["ignore", "ignore", "inherit", "ipc"],
  });
  child.on("message", (m: Reply) => {
    pending.get(m.id)?.(m.stdout ?? undefined);
    pending.delete(m.id);
    if (!pending.size) idle(child);
  });
  child.on("exit", () => {
    if (helper === child) helper = undefined;
    for (const done of pending.values()) done(undefined);
    pending.clear();
  });
  child.on("error", () => undefined);
  idle(child);
  return child;
}

/** The helper keeps nothing alive on its own: the service exits whenever it would without it. */
function idle(child: ChildProcess) {
  child.unref();
  child.channel?.unref();
}

/** Runs a tool in the helper; its standard output, or undefined when it is missing or fails. */
export function runInHelper(
  cmd: string,
  args: string[],
  timeoutMs: number,
  nice: number,
): Promise<string | undefined> {
  helper ??= start();
  const child = helper;
  const id = ++nextId;
  return new Promise((resolve) => {
    child.ref();
    child.channel?.ref();
    pending.set(id, resolve);
    child.send({ id, cmd, args, timeoutMs, nice }, (err) => {
      if (!err) return;
      pending.delete(id);
      resolve(undefined);
    });
  });
}
