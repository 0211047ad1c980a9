import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { ocrImage, runTool } from "./tools.js";
import { readZipEntry } from "./zip.js";

const entities: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };

/** The text of a Word document's body: paragraphs become lines, tabs and breaks are kept. */
export function docxText(zip: Buffer): string | undefined {
  const xml = readZipEntry(zip, "word/document.xml")?.toString("utf8");
  if (xml === undefined) return undefined;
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
    })
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}

async function withTempFile<T>(bytes: Buffer, ext: string, fn: (file: string) => Promise<T>) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-doc-"));
  const file = path.join(dir, `upload${ext}`);
  try {
    fs.writeFileSync(file, bytes);
    return await fn(file);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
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
      const text = docxText(bytes);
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
