import { execFile } from "node:child_process";
import { WorkQueue } from "./work-queue.js";

/** External text tools (OCR, PDF) run one or two at a time, however many uploads arrive. */
export const toolQueue = new WorkQueue(2);

/** Runs a text tool (no shell); its standard output, or undefined when it is missing or fails. */
export function runTool(
  cmd: string,
  args: string[],
  timeoutMs = 30_000,
): Promise<string | undefined> {
  return toolQueue.run(
    () =>
      new Promise((resolve) => {
        // One thread each: the queue, not the tool, decides how much of the machine OCR takes.
        const env = { ...process.env, OMP_THREAD_LIMIT: "1" };
        execFile(
          cmd,
          args,
          { timeout: timeoutMs, maxBuffer: 20 * 1024 * 1024, env },
          (err, stdout) => resolve(err ? undefined : stdout),
        );
      }),
  );
}

/** Text read from an image with tesseract, when it is installed. */
export const ocrImage = async (file: string) =>
  ((await runTool("tesseract", [file, "stdout", "--psm", "6"], 20_000)) ?? "").trim();
