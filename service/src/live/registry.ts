import type { Ctx } from "../context.js";
import { MockInterview } from "../mock/interview.js";
import { sessionOptions, type SessionRow } from "../sessions/store.js";
import { LiveSession } from "./live-session.js";

/** The live side of every session that has been connected since the server started. */
export class LiveRegistry {
  private readonly sessions = new Map<string, LiveSession>();
  ctx!: Ctx;

  get(id: string): LiveSession | undefined {
    return this.sessions.get(id);
  }

  open(row: SessionRow): LiveSession {
    let live = this.sessions.get(row.id);
    if (!live) {
      live = new LiveSession(this.ctx, row, () => this.sessions.delete(row.id));
      if (row.type === "mock") live.mock = new MockInterview(live, sessionOptions(row).mock ?? {});
      this.sessions.set(row.id, live);
    }
    return live;
  }

  shutdown() {
    for (const live of this.sessions.values()) live.shutdown();
    this.sessions.clear();
  }
}
