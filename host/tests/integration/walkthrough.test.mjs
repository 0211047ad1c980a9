// The headless `make run` walkthrough on the real app: it must get through every screen and leave
// a painted screenshot of each.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";
import { addUser, startService } from "./mirel-driver.mjs";

const run = promisify(execFile);
const script = new URL("../../../scripts/walkthrough.mjs", import.meta.url).pathname;

describe("the first-run walkthrough", () => {
  let service;
  let out;
  before(async () => {
    service = await startService();
    out = mkdtempSync(join(tmpdir(), "mirel-walkthrough-"));
  });
  after(async () => {
    await service?.stop();
    rmSync(out, { recursive: true, force: true });
  });

  it("signs in, runs an interview with a replay and saves a screenshot of each screen", async () => {
    await addUser(service.dataDir, "newcomer@example.com", "a long enough password", { name: "Newcomer" });
    const env = {
      ...process.env,
      MIREL_WALKTHROUGH_EMAIL: "newcomer@example.com",
      MIREL_WALKTHROUGH_PASSWORD: "a long enough password",
    };
    const { stdout } = await run("node", [script, "--service", service.url, "--out", out], { env, timeout: 600000 });
    const shots = readdirSync(out).sort();
    assert.deepEqual(
      shots,
      ["01-sign-in.png", "02-home.png", "03-setup.png", "04-live.png", "05-live-answer.png", "06-after-session.png"],
      stdout,
    );
    assert.doesNotMatch(stdout, /a long enough password/);
  });
});
