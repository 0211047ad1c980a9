import { createHash, randomBytes, randomInt, timingSafeEqual } from "node:crypto";

/** A fresh random value, base64url without padding. */
export const randomToken = (bytes = 32) => randomBytes(bytes).toString("base64url");

/** Codes, tickets and challenges are stored only as this digest, never in clear. */
export const digest = (secret: string) => createHash("sha256").update(secret).digest("hex");

export const sha256Base64Url = (text: string) =>
  createHash("sha256").update(text).digest("base64url");

export const randomDigits = (n: number) =>
  Array.from({ length: n }, () => randomInt(0, 10).toString()).join("");

export function constantTimeEqual(a: string, b: string): boolean {
  const x = Buffer.from(a);
  const y = Buffer.from(b);
  return x.length === y.length && timingSafeEqual(x, y);
}
