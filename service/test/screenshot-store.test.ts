import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { storeScreenshot, sweepScreenshots } from "../src/sessions/screenshots.js";

const dirs: string[] = [];
afterEach(() => {
  for (const d of dirs.splice(0)) fs.rmSync(d, { recursive: true, force: true });
});

describe("stored screenshots", () => {
  it("keep the last 20 of a session and go after a day", async () => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-shots-"));
    dirs.push(data);
    const t0 = Date.UTC(2026, 0, 1);
    const ids: string[] = [];
    for (let i = 0; i < 23; i++)
      ids.push((await storeScreenshot(data, "s1", Buffer.from([i]), "png", t0 + i)).id);
    await storeScreenshot(data, "s2", Buffer.from([1]), "jpg", t0 + 3600_000);
    const kept = () => fs.readdirSync(path.join(data, "screenshots", "s1")).sort();
    expect(kept()).toEqual(
      ids
        .slice(3)
        .map((id) => `${id}.png`)
        .sort(),
    );

    await sweepScreenshots(data, t0 + 24 * 3600_000 + 1000);
    expect(fs.existsSync(path.join(data, "screenshots", "s1"))).toBe(false);
    expect(fs.readdirSync(path.join(data, "screenshots", "s2"))).toHaveLength(1);
  });
});
