import fs from "node:fs";
import path from "node:path";

/**
 * Mail never leaves the machine: each message is a file in the data folder's outbox, read with
 * `mirel-service outbox`. Nothing of it goes to the log.
 */
export class Outbox {
  readonly dir: string;

  constructor(dataDir: string) {
    this.dir = path.join(dataDir, "outbox");
  }

  send(to: string, subject: string, body: string, now: number): void {
    fs.mkdirSync(this.dir, { recursive: true, mode: 0o700 });
    const stamp = new Date(now).toISOString().replace(/[:.]/g, "-");
    const file = path.join(this.dir, `${stamp}-${Math.random().toString(36).slice(2, 8)}.txt`);
    const text = `To: ${to}\nSubject: ${subject}\nDate: ${new Date(now).toUTCString()}\n\n${body}\n`;
    fs.writeFileSync(file, text, { mode: 0o600 });
  }

  list(): { file: string; text: string }[] {
    if (!fs.existsSync(this.dir)) return [];
    return fs
      .readdirSync(this.dir)
      .filter((f) => f.endsWith(".txt"))
      .sort()
      .map((f) => ({ file: f, text: fs.readFileSync(path.join(this.dir, f), "utf8") }));
  }
}
