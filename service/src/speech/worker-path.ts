import fs from "node:fs";
import path from "node:path";

/** The service's own folder (the one with package.json), from wherever this file was built to. */
function serviceRoot(): string {
  let dir = import.meta.dirname;
  while (!fs.existsSync(path.join(dir, "package.json"))) {
    const up = path.dirname(dir);
    if (up === dir) break;
    dir = up;
  }
  return dir;
}

/**
 * Where the mirel-asr worker is: `MIREL_ASR_WORKER` when set, else the checkout's build
 * (build-asr/, from `make build`), else beside the installed service's launcher.
 */
export function findAsrWorker(env: NodeJS.ProcessEnv = process.env): string | undefined {
  const root = serviceRoot();
  const candidates = env.MIREL_ASR_WORKER
    ? [env.MIREL_ASR_WORKER]
    : [path.join(root, "..", "build-asr", "mirel-asr"), path.join(root, "bin", "mirel-asr")];
  return candidates.find((file) => {
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return true;
    } catch {
      return false;
    }
  });
}
