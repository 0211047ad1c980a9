import type { FastifyRequest } from "fastify";
import { HttpError } from "./errors.js";

export interface Upload {
  fields: Record<string, string>;
  file?: { field: string; filename: string; bytes: Buffer };
}

/** Reads a multipart form: its text fields and its one file (the size limit is the plugin's). */
export async function readUpload(req: FastifyRequest, fileField: string): Promise<Upload> {
  if (!req.isMultipart())
    throw new HttpError(415, "unsupported", "Send the file as multipart form data.");
  const out: Upload = { fields: {} };
  for await (const part of req.parts()) {
    if (part.type === "file") {
      const bytes = await part.toBuffer();
      if (part.fieldname === fileField && !out.file)
        out.file = { field: part.fieldname, filename: part.filename, bytes };
    } else if (typeof part.value === "string") {
      out.fields[part.fieldname] = part.value;
    }
  }
  return out;
}
