import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildService, type Service } from "../src/app.js";

// Publishing goes through the built program (npm test builds first) and the real minisign.
const bin = path.resolve(import.meta.dirname, "../bin/mirel-service");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-release-test-"));
const data = path.join(work, "data");
const pub = path.join(work, "key.pub");
const sec = path.join(work, "key.sec");
const pkg = path.join(work, "Mirel_0.2.0_x64.msi");
const pkgBytes = Buffer.from(Array.from({ length: 5000 }, (_, i) => (i * 31) & 0xff));
let service: Service;
let url: string;

beforeAll(async () => {
  expect(spawnSync("minisign", ["-G", "-W", "-p", pub, "-s", sec]).status).toBe(0);
  fs.writeFileSync(pkg, pkgBytes);
  const published = spawnSync(bin, [
    "publish",
    pkg,
    "--version",
    "0.2.0",
    "--key",
    sec,
    "--notes",
    "Faster answers",
    "--data",
    data,
  ]);
  expect(published.stderr.toString()).toBe("");
  expect(published.status).toBe(0);
  service = await buildService({ dataDir: data });
  url = await service.listen("127.0.0.1", 0);
});
afterAll(async () => {
  await service.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const manifest = (p: string) => fetch(`${url}/v1/desktop/update/${p}`);

describe("release manifests", () => {
  it("offer a newer release whose minisign signature verifies and names its version", async () => {
    const res = await manifest("windows/x86_64/0.1.59");
    expect(res.status).toBe(200);
    const m = (await res.json()) as {
      version: string;
      notes: string;
      pub_date: string;
      url: string;
      signature: string;
      platforms: Record<string, { url: string; signature: string }>;
    };
    expect(m).toMatchObject({ version: "0.2.0", notes: "Faster answers" });
    expect(m.platforms["windows-x86_64"]).toEqual({ url: m.url, signature: m.signature });

    const download = await fetch(m.url, { headers: { Accept: "application/octet-stream" } });
    expect(download.headers.get("content-length")).toBe(String(pkgBytes.length));
    const got = Buffer.from(await download.arrayBuffer());
    expect(got.equals(pkgBytes)).toBe(true);

    const file = path.join(work, "downloaded.msi");
    const sig = path.join(work, "downloaded.msi.minisig");
    fs.writeFileSync(file, got);
    fs.writeFileSync(sig, m.signature);
    const verify = spawnSync("minisign", ["-V", "-p", pub, "-m", file, "-x", sig]);
    expect(verify.status).toBe(0);
    expect(verify.stdout.toString()).toMatch(/Trusted comment: version:0\.2\.0 /);

    fs.writeFileSync(file, Buffer.concat([got, Buffer.from([0])]));
    expect(spawnSync("minisign", ["-V", "-p", pub, "-m", file, "-x", sig]).status).not.toBe(0);
  });

  it.each([
    ["the same version", "windows/x86_64/0.2.0", 204],
    ["a newer running version", "windows/x86_64/1.0.0", 204],
    ["a platform with no releases", "linux/x86_64/0.1.59", 204],
    ["an unknown platform", "macos/x86_64/0.1.59", 404],
    ["a malformed version", "windows/x86_64/latest", 404],
  ])("answer %s with %i", async (_n, p, status) => {
    expect((await manifest(p)).status).toBe(status);
  });

  it("refuse to publish a malformed version", () => {
    const res = spawnSync(bin, ["publish", pkg, "--version", "2", "--key", sec, "--data", data]);
    expect(res.status).toBe(1);
  });
});
