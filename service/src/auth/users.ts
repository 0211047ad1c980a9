import { randomUUID } from "node:crypto";
import type { Db } from "../db/open.js";
import { seedJobTracker } from "../jobs/seed.js";
import { hashPassword } from "./password.js";

export interface UserRow {
  id: string;
  email: string;
  name: string | null;
  password_hash: string;
  email_verified: number;
  country: string | null;
  live_languages: string;
  store_transcripts: number;
  totp_secret: string | null;
  totp_enabled: number;
  suspended: number;
  created_at: number;
}

/** The user record as the app reads it. */
export function userRecord(u: UserRow) {
  return {
    id: u.id,
    email: u.email,
    name: u.name,
    email_verified: u.email_verified === 1,
    approval_pending: false,
    country: u.country,
    live_languages: JSON.parse(u.live_languages) as string[],
    store_transcripts: u.store_transcripts === 1,
    two_factor_enabled: u.totp_enabled === 1,
    created_at: new Date(u.created_at).toISOString(),
  };
}

export const findUserByEmail = (db: Db, email: string) =>
  db.prepare("SELECT * FROM users WHERE email = ?").get(email.trim()) as UserRow | undefined;

export const findUserById = (db: Db, id: string) =>
  db.prepare("SELECT * FROM users WHERE id = ?").get(id) as UserRow | undefined;

export const validEmail = (email: string) =>
  /^[^\s@]{1,64}@[^\s@]{1,190}\.[^\s@]{1,60}$/.test(email);

export async function createUser(
  db: Db,
  opts: { email: string; name?: string; password: string; verified: boolean; now: number },
): Promise<UserRow> {
  const email = opts.email.trim();
  if (!validEmail(email)) throw new Error("That isn't a valid email address.");
  if (opts.password.length < 8) throw new Error("The password must have at least 8 characters.");
  if (findUserByEmail(db, email)) throw new Error("An account with this email already exists.");
  const id = randomUUID();
  db.prepare(
    `INSERT INTO users (id, email, name, password_hash, email_verified, created_at)
     VALUES (?, ?, ?, ?, ?, ?)`,
  ).run(
    id,
    email,
    opts.name?.trim() || null,
    await hashPassword(opts.password),
    opts.verified ? 1 : 0,
    opts.now,
  );
  seedJobTracker(db, id, opts.now);
  return findUserById(db, id)!;
}
