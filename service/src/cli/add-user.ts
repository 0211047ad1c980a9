import { ensureDataDir } from "../data-dir.js";
import { openDatabase } from "../db/open.js";
import { createUser } from "../auth/users.js";

async function readStdin(): Promise<string> {
  const chunks: Buffer[] = [];
  for await (const c of process.stdin) chunks.push(c as Buffer);
  return Buffer.concat(chunks).toString("utf8");
}

/** Creates an account; the password comes only from standard input, never the command line. */
export async function addUser(opts: {
  email: string;
  name?: string;
  dataDir: string;
  passwordStdin: boolean;
  unverified: boolean;
}): Promise<number> {
  if (!opts.passwordStdin) {
    process.stderr.write("mirel-service: add-user needs --password-stdin (pipe the password in)\n");
    return 2;
  }
  const password = (await readStdin()).replace(/\r?\n$/, "");
  const db = openDatabase(ensureDataDir(opts.dataDir));
  try {
    const user = await createUser(db, {
      email: opts.email,
      name: opts.name,
      password,
      verified: !opts.unverified,
      now: Date.now(),
    });
    process.stdout.write(`mirel-service: added ${user.email}\n`);
    return 0;
  } catch (e) {
    process.stderr.write(`mirel-service: ${(e as Error).message}\n`);
    return 1;
  } finally {
    db.close();
  }
}
