import type { AuthDeps } from "./deps.js";
import { HttpError, tooManyRequests } from "../http/errors.js";

/** Wrong codes allowed per window before a lock-out: an account, and one client address. */
const accountLimit = 5;
const addressLimit = 20;
const windowMs = 15 * 60_000;
const firstLockMs = 30_000;
const maxLockMs = 15 * 60_000;
/** Lock-outs stop growing back from the first length after a quiet day. */
const forgetMs = 24 * 3600_000;

interface LimitRow {
  key: string;
  failures: number;
  window_start: number;
  locked_until: number;
  lockouts: number;
  last_failure: number;
}

/** The keys a code check counts against: the account, and the address the request came from. */
export const codeKeys = (userId: string, address: string) => [
  `account:${userId}`,
  `address:${address}`,
];

const limitOf = (key: string) => (key.startsWith("address:") ? addressLimit : accountLimit);

const lockedError = (untilMs: number, now: number) => {
  const seconds = Math.max(1, Math.ceil((untilMs - now) / 1000));
  return tooManyRequests(`Too many wrong codes. Try again in ${seconds} s.`, seconds);
};

function rows(ctx: AuthDeps, keys: string[]): LimitRow[] {
  const get = ctx.db.prepare("SELECT * FROM code_limits WHERE key = ?");
  return keys.flatMap((k) => (get.get(k) as LimitRow | undefined) ?? []);
}

/** Refuses with 429 (and `Retry-After`) while any of the keys is locked out. */
export function checkCodeLimit(ctx: AuthDeps, keys: string[]): void {
  const now = ctx.now();
  const until = Math.max(0, ...rows(ctx, keys).map((r) => r.locked_until));
  if (until > now) throw lockedError(until, now);
}

/**
 * Counts one wrong code against every key. A key that reaches its limit is locked out, each
 * lock-out twice as long as the one before; the error to answer is returned then.
 */
export function countCodeFailure(ctx: AuthDeps, keys: string[]): HttpError | undefined {
  const now = ctx.now();
  let lockedUntil = 0;
  const save = ctx.db.prepare(
    `INSERT OR REPLACE INTO code_limits (key, failures, window_start, locked_until, lockouts, last_failure)
     VALUES (@key, @failures, @window_start, @locked_until, @lockouts, @last_failure)`,
  );
  ctx.db.transaction(() => {
    for (const key of keys) {
      const old = rows(ctx, [key])[0];
      const row: LimitRow = old ?? {
        key,
        failures: 0,
        window_start: now,
        locked_until: 0,
        lockouts: 0,
        last_failure: now,
      };
      if (now - row.last_failure > forgetMs) row.lockouts = 0;
      if (now - row.window_start > windowMs) {
        row.failures = 0;
        row.window_start = now;
      }
      row.failures += 1;
      row.last_failure = now;
      if (row.failures >= limitOf(key)) {
        row.locked_until = now + Math.min(maxLockMs, firstLockMs * 2 ** row.lockouts);
        row.lockouts += 1;
        row.failures = 0;
        row.window_start = now;
        lockedUntil = Math.max(lockedUntil, row.locked_until);
      }
      save.run(row);
    }
  })();
  return lockedUntil ? lockedError(lockedUntil, now) : undefined;
}

/** A right code: the account starts afresh (the address keeps its count). */
export function clearCodeFailures(ctx: AuthDeps, userId: string): void {
  ctx.db.prepare("DELETE FROM code_limits WHERE key = ?").run(`account:${userId}`);
}
