// Copies through the shell's clipboard; a plain browser (development, tests) uses the web API.
import { invoke } from "../bridge";

export type CopyText = (text: string) => Promise<void>;

export const copyText: CopyText = async (text) => {
  try {
    await invoke("clipboard|write_text", { text });
  } catch {
    await navigator.clipboard.writeText(text);
  }
};
