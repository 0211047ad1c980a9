import { execFile } from "node:child_process";

/** Runs a text tool (no shell); its standard output, or undefined when it is missing or fails. */
export function runTool(
  cmd: string,
  args: string[],
  timeoutMs = 30_000,
): Promise<string | undefined> {
  return new Promise((resolve) => {
    execFile(cmd, args, { timeout: timeoutMs, maxBuffer: 20 * 1024 * 1024 }, (err, stdout) =>
      resolve(err ? undefined : stdout),
    );
  });
}

/** Text read from an image with tesseract, when it is installed. */
export const ocrImage = async (file: string) =>
  ((await runTool("tesseract", [file, "stdout", "--psm", "6"], 20_000)) ?? "").trim();
