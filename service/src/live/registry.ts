import type { SessionRow } from "../sessions/store.js";
import type { LiveHandle, LiveSessions } from "./session-core.js";

/** Makes the live side of a session; `gone` is called once it is let go. */
export type LiveFactory = (row: SessionRow, gone: () => void) => LiveHandle;

/**
 * The live side of every session that is connected, or was and may reconnect. A session
 * leaves when it ends or when its grace period after a disconnect runs out.
 */
export class LiveRegistry implements LiveSessions {
  private readonly sessions = new Map<string, LiveHandle>();

  constructor(private readonly make: LiveFactory) {}

  get count() {
    return this.sessions.size;
  }

  get(id: string): LiveHandle | undefined {
    return this.sessions.get(id);
  }

  open(row: SessionRow): LiveHandle {
    let live = this.sessions.get(row.id);
    if (!live) {
      const made: LiveHandle = this.make(row, () => {
        if (this.sessions.get(row.id) === made) this.sessions.delete(row.id);
      });
      live = made;
      this.sessions.set(row.id, live);
    }
    return live;
  }

  shutdown() {
    for (const live of this.sessions.values()) live.shutdown();
    this.sessions.clear();
  }
}
