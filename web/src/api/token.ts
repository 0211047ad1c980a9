// The bearer token, held only in memory; the host's credential store keeps the durable copy.

let token = "";

export function currentToken(): string {
  return token;
}

export function setToken(next: string): void {
  token = next;
}

function decodeBase64Url(part: string): string {
  const base64 = part.replace(/-/g, "+").replace(/_/g, "/");
  const padded = base64 + "=".repeat((4 - (base64.length % 4)) % 4);
  const bytes = Uint8Array.from(atob(padded), (c) => c.charCodeAt(0));
  return new TextDecoder().decode(bytes);
}

/** The token's expiry in milliseconds since the epoch, or null when it can't be read. */
export function tokenExpiryMs(value: string): number | null {
  const payload = value.split(".")[1];
  if (!payload) return null;
  try {
    const claims = JSON.parse(decodeBase64Url(payload)) as unknown;
    if (typeof claims === "object" && claims !== null && "exp" in claims) {
      const exp = (claims as { exp: unknown }).exp;
      if (typeof exp === "number" && Number.isFinite(exp)) return exp * 1000;
    }
  } catch {
    // Not a token we can read: the expiry is unknown.
  }
  return null;
}
