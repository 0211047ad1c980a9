import { createHmac, randomBytes } from "node:crypto";

const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

export function base32Encode(buf: Buffer): string {
  let bits = 0;
  let value = 0;
  let out = "";
  for (const byte of buf) {
    value = (value << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      out += alphabet[(value >>> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  if (bits > 0) out += alphabet[(value << (5 - bits)) & 31];
  return out;
}

export function base32Decode(text: string): Buffer {
  const clean = text.replace(/[\s=]/g, "").toUpperCase();
  let bits = 0;
  let value = 0;
  const out: number[] = [];
  for (const ch of clean) {
    const idx = alphabet.indexOf(ch);
    if (idx < 0) throw new Error("bad base32");
    value = (value << 5) | idx;
    bits += 5;
    if (bits >= 8) {
      out.push((value >>> (bits - 8)) & 255);
      bits -= 8;
    }
  }
  return Buffer.from(out);
}

export const newTotpSecret = () => base32Encode(randomBytes(20));

const stepOf = (unixMs: number, step = 30) => Math.floor(unixMs / 1000 / step);

/** RFC 6238 with HMAC-SHA-1, 30-second steps and 6 digits (what authenticator apps use). */
export function totpAt(secret: string, unixMs: number, step = 30): string {
  const counter = stepOf(unixMs, step);
  const msg = Buffer.alloc(8);
  msg.writeBigUInt64BE(BigInt(counter));
  const mac = createHmac("sha1", base32Decode(secret)).update(msg).digest();
  const offset = mac[mac.length - 1]! & 0xf;
  const bin = mac.readUInt32BE(offset) & 0x7fffffff;
  return (bin % 1_000_000).toString().padStart(6, "0");
}

/**
 * The time step whose code this is: the current step or one either side, for clock drift.
 * Undefined when the code matches none of them.
 */
export function totpStep(secret: string, code: string, unixMs: number): number | undefined {
  if (!/^\d{6}$/.test(code)) return undefined;
  const d = [-1, 0, 1].find((d) => totpAt(secret, unixMs + d * 30_000) === code);
  return d === undefined ? undefined : stepOf(unixMs + d * 30_000);
}
