import { Outbox } from "../auth/outbox.js";

/** Prints the local mailbox: the messages the service would have e-mailed. */
export function printOutbox(dataDir: string): number {
  const mails = new Outbox(dataDir).list();
  if (!mails.length) process.stdout.write("mirel-service: the outbox is empty\n");
  for (const m of mails) process.stdout.write(`--- ${m.file}\n${m.text}\n`);
  return 0;
}
