import { createHmac, randomUUID } from "node:crypto";
import type { Db } from "../db/open.js";
import { constantTimeEqual } from "./secrets.js";

const header = Buffer.from(JSON.stringify({ alg: "HS256", typ: "JWT" })).toString("base64url");

export interface TokenClaims {
  sub: string;
  jti: string;
  iat: number;
  exp: number;
}

/**
 * Bearer tokens: HMAC-SHA-256 signed, carrying `exp` (seconds) so the app can read the expiry,
 * and recorded by id so that they can be revoked (logout-all).
 */
export class TokenService {
  constructor(
    private readonly db: Db,
    private readonly key: Buffer,
    private readonly ttlSeconds: number,
    private readonly now: () => number,
  ) {}

  private sign(data: string) {
    return createHmac("sha256", this.key).update(data).digest("base64url");
  }

  issue(userId: string): string {
    const iat = Math.floor(this.now() / 1000);
    const claims: TokenClaims = { sub: userId, jti: randomUUID(), iat, exp: iat + this.ttlSeconds };
    this.db
      .prepare("INSERT INTO tokens (jti, user_id, issued_at, expires_at) VALUES (?, ?, ?, ?)")
      .run(claims.jti, userId, claims.iat, claims.exp);
    const payload = Buffer.from(JSON.stringify(claims)).toString("base64url");
    return `${header}.${payload}.${this.sign(`${header}.${payload}`)}`;
  }

  /** The claims of a valid, unexpired, unrevoked token; undefined otherwise. */
  verify(token: string): TokenClaims | undefined {
    const parts = token.split(".");
    if (parts.length !== 3) return undefined;
    const [h, p, s] = parts as [string, string, string];
    if (!constantTimeEqual(s, this.sign(`${h}.${p}`))) return undefined;
    let claims: TokenClaims;
    try {
      claims = JSON.parse(Buffer.from(p, "base64url").toString("utf8")) as TokenClaims;
    } catch {
      return undefined;
    }
    if (typeof claims.exp !== "number" || claims.exp * 1000 <= this.now()) return undefined;
    const row = this.db
      .prepare("SELECT revoked_at FROM tokens WHERE jti = ? AND user_id = ?")
      .get(claims.jti, claims.sub) as { revoked_at: number | null } | undefined;
    if (!row || row.revoked_at !== null) return undefined;
    return claims;
  }

  revokeAll(userId: string): void {
    this.db
      .prepare("UPDATE tokens SET revoked_at = ? WHERE user_id = ? AND revoked_at IS NULL")
      .run(Math.floor(this.now() / 1000), userId);
  }
}
