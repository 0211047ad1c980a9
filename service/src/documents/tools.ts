import os from "node:os";
import { runInHelper } from "./tool-runner.js";
import { WorkQueue } from "./work-queue.js";

/**
 * External text tools (OCR, PDF) run one at a time on a machine of two cores or fewer, two on a
 * larger one, however many uploads arrive; a core stays free for live sessions.
 */
export const toolQueue = new WorkQueue(os.availableParallelism() > 2 ? 2 : 1);
/** Tools run at a lower priority than the service itself. */
const toolNice = 10;

/** Runs a text tool (no shell); its standard output, or undefined when it is missing or fails. */
export function runTool(
  cmd: string,
  args: string[],
  timeoutMs = 30_000,
): Promise<string | undefined> {
  return toolQueue.run(() => runInHelper(cmd, args, timeoutMs, toolNice));
}

/** Text read from an image with tesseract, when it is installed. */
export const ocrImage = async (file: string) =>
  ((await runTool("tesseract", [file, "stdout", "--psm", "6"], 20_000)) ?? "").trim();
