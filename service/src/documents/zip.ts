import { createInflateRaw } from "node:zlib";
import { WorkQueue } from "./work-queue.js";

/** The most one entry may inflate to: far beyond any real document body, far below a bomb. */
export const maxInflatedBytes = 20 * 1024 * 1024;
/**
 * Past 1 MB, an entry may not grow beyond 100 times its packed size: Word XML packs about ten
 * to one, a bomb a thousand to one, and this stops a bomb early.
 */
const ratioFloorBytes = 1024 * 1024;
const maxRatio = 100;

/** An archive entry that would inflate beyond the limit. */
export class InflateLimitError extends Error {
  constructor() {
    super("That file is too large.");
  }
}

// Inflation runs in zlib's worker threads; two at a time bound the memory a burst can take.
const inflations = new WorkQueue(2);

/** Inflates raw deflate data off the event loop, stopping as soon as it passes the limits. */
function inflateCapped(data: Buffer): Promise<Buffer> {
  const cap = Math.min(maxInflatedBytes, Math.max(ratioFloorBytes, data.length * maxRatio));
  return new Promise((resolve, reject) => {
    const z = createInflateRaw({ chunkSize: 64 * 1024 });
    const parts: Buffer[] = [];
    let total = 0;
    z.on("data", (b: Buffer) => {
      total += b.length;
      if (total > cap) {
        z.destroy();
        reject(new InflateLimitError());
      } else parts.push(b);
    });
    z.on("end", () => resolve(Buffer.concat(parts, total)));
    z.on("error", reject);
    z.end(data);
  });
}

/**
 * Reads one file out of a ZIP archive (stored or deflated), from the central directory.
 * Resolves undefined when the archive is malformed or the entry is missing; rejects with
 * InflateLimitError when the entry says or turns out to be larger than `maxInflatedBytes`, or
 * inflates far beyond its packed size.
 */
export async function readZipEntry(zip: Buffer, name: string): Promise<Buffer | undefined> {
  const eocd = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  if (eocd < 0 || eocd + 22 > zip.length) return undefined;
  const count = zip.readUInt16LE(eocd + 10);
  let p = zip.readUInt32LE(eocd + 16);
  for (let i = 0; i < count; i++) {
    if (p + 46 > zip.length || zip.readUInt32LE(p) !== 0x02014b50) return undefined;
    const method = zip.readUInt16LE(p + 10);
    const compressed = zip.readUInt32LE(p + 20);
    const size = zip.readUInt32LE(p + 24);
    const nameLen = zip.readUInt16LE(p + 28);
    const extraLen = zip.readUInt16LE(p + 30);
    const commentLen = zip.readUInt16LE(p + 32);
    const local = zip.readUInt32LE(p + 42);
    const entryName = zip.subarray(p + 46, p + 46 + nameLen).toString("utf8");
    p += 46 + nameLen + extraLen + commentLen;
    if (entryName !== name) continue;
    if (size > maxInflatedBytes || (size > ratioFloorBytes && size > compressed * maxRatio))
      throw new InflateLimitError();
    if (local + 30 > zip.length || zip.readUInt32LE(local) !== 0x04034b50) return undefined;
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const data = zip.subarray(start, start + compressed);
    if (method === 0) return data.length > maxInflatedBytes ? undefined : Buffer.from(data);
    if (method !== 8) return undefined;
    try {
      return await inflations.run(() => inflateCapped(data));
    } catch (e) {
      if (e instanceof InflateLimitError) throw e;
      return undefined;
    }
  }
  return undefined;
}
