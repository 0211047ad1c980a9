import { digest, randomToken } from "../auth/secrets.js";

const ticketTtlMs = 60_000;

interface Ticket {
  userId: string;
  sessionId: string;
  expiresAt: number;
}

export type TicketCheck =
  { ok: true; userId: string } | { ok: false; reason: "invalid" | "wrong_session" };

/** One-time live tickets: 60 s, bound to one user and one session, kept only as digests. */
export class TicketStore {
  private readonly tickets = new Map<string, Ticket>();

  constructor(private readonly now: () => number) {}

  issue(userId: string, sessionId: string): { ticket: string; expires_in: number } {
    this.prune();
    const ticket = randomToken(32);
    this.tickets.set(digest(ticket), { userId, sessionId, expiresAt: this.now() + ticketTtlMs });
    return { ticket, expires_in: ticketTtlMs / 1000 };
  }

  /** Takes the ticket whatever the outcome: a ticket is never good twice. */
  redeem(ticket: string | undefined, sessionId: string): TicketCheck {
    if (!ticket) return { ok: false, reason: "invalid" };
    const key = digest(ticket);
    const t = this.tickets.get(key);
    this.tickets.delete(key);
    if (!t || t.expiresAt <= this.now()) return { ok: false, reason: "invalid" };
    if (t.sessionId !== sessionId) return { ok: false, reason: "wrong_session" };
    return { ok: true, userId: t.userId };
  }

  private prune(): void {
    const now = this.now();
    for (const [k, t] of this.tickets) if (t.expiresAt <= now) this.tickets.delete(k);
  }
}
