import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { ocrImage, runTool } from "./tools.js";
import { readZipEntry } from "./zip.js";

/** Text is converted a slice at a time, yielding in between, so a large body never stalls. */
const sliceChars = 256 * 1024;
const yieldToLoop = () => new Promise<void>((resolve) => setImmediate(resolve));

const entities: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };

/** Plain text of a run of document XML that starts and ends between tags. */
function xmlText(xml: string): string {
  return xml
    .replace(/<w:tab\/>/g, "\t")
    .replace(/<w:br\/>|<\/w:p>/g, "\n")
    .replace(/<[^>]+>/g, "")
    .replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (m, e: string) => {
      if (e[0] === "#") {
        const code =
          e[1] === "x" || e[1] === "X" ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
        return Number.isFinite(code) && code <= 0x10ffff ? String.fromCodePoint(code) : m;
      }
      return entities[e] ?? m;
    });
}

/**
 * The text of a Word document's body: paragraphs become lines, tabs and breaks are kept.
 * Rejects with InflateLimitError when the body would inflate beyond the limit.
 */
export async function docxText(zip: Buffer): Promise<string | undefined> {
  const xml = (await readZipEntry(zip, "word/document.xml"))?.toString("utf8");
  if (xml === undefined) return undefined;
  let text = "";
  for (let at = 0; at < xml.length;) {
    const close = xml.indexOf(">", at + sliceChars);
    const end = close < 0 ? xml.length : close + 1;
    text += xmlText(xml.slice(at, end));
    at = end;
    if (at < xml.length) await yieldToLoop();
  }
  return text.replace(/\n{3,}/g, "\n\n").trim();
}

async function withTempFile<T>(bytes: Buffer, ext: string, fn: (file: string) => Promise<T>) {
  const dir = await fs.promises.mkdtemp(path.join(os.tmpdir(), "mirel-doc-"));
  const file = path.join(dir, `upload${ext}`);
  try {
    await fs.promises.writeFile(file, bytes);
    return await fn(file);
  } finally {
    await fs.promises.rm(dir, { recursive: true, force: true });
  }
}

export const documentExtensions = [".pdf", ".docx", ".txt", ".md"] as const;
export const defenseExtensions = [
  ".png",
  ".jpg",
  ".jpeg",
  ".pdf",
  ".docx",
  ".txt",
  ".md",
  ".py",
  ".js",
  ".ts",
  ".tsx",
  ".jsx",
  ".rs",
  ".go",
  ".java",
  ".c",
  ".cpp",
  ".h",
  ".sql",
  ".sh",
  ".yaml",
  ".yml",
  ".json",
];

export class ExtractError extends Error {}

/**
 * Text of an uploaded file by its extension: pdftotext for PDF, the document XML of a DOCX,
 * tesseract for pictures, UTF-8 for the rest. The file's leading bytes must match its type.
 */
export async function extractText(bytes: Buffer, ext: string): Promise<string> {
  switch (ext) {
    case ".pdf": {
      if (!bytes.subarray(0, 5).equals(Buffer.from("%PDF-")))
        throw new ExtractError("That file isn't a PDF.");
      const text = await withTempFile(bytes, ".pdf", (f) =>
        runTool("pdftotext", ["-enc", "UTF-8", "-layout", f, "-"]),
      );
      if (text === undefined) throw new ExtractError("Mirel couldn't read that PDF.");
      return text.replace(/\f/g, "\n").trim();
    }
    case ".docx": {
      const text = await docxText(bytes);
      if (text === undefined) throw new ExtractError("Mirel couldn't read that Word document.");
      return text;
    }
    case ".png":
    case ".jpg":
    case ".jpeg":
      return withTempFile(bytes, ext, (f) => ocrImage(f));
    default:
      if (bytes.includes(0)) throw new ExtractError("That file isn't text.");
      return bytes
        .toString("utf8")
        .replace(/^\uFEFF/, "")
        .trim();
  }
}
