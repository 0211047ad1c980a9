import { extractText, ExtractError } from "../documents/extract.js";
import { InflateLimitError } from "../documents/zip.js";
import { HttpError, tooLarge } from "../http/errors.js";

/** The text of an uploaded file, or the HTTP error that says why it has none. */
export async function uploadedText(bytes: Buffer, ext: string): Promise<string> {
  try {
    return await extractText(bytes, ext);
  } catch (e) {
    if (e instanceof InflateLimitError) throw tooLarge();
    if (e instanceof ExtractError) throw new HttpError(422, "unreadable", e.message);
    throw e;
  }
}
