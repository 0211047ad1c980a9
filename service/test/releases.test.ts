import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import type http from "node:http";
import https from "node:https";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildService, type Service } from "../src/app.js";
import { testCertificates } from "./helpers/tls.js";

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

describe("release downloads over HTTPS", () => {
  it("serve a signed linux release when started with --tls-cert and --tls-key", async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-release-tls-"));
    const tls = testCertificates(dir);
    const tlsData = path.join(dir, "data");
    const linuxPkg = path.join(dir, "mirel-0.3.0-linux-x86_64.tar.gz");
    fs.writeFileSync(linuxPkg, pkgBytes);
    const published = spawnSync(bin, [
      ...["publish", linuxPkg, "--version", "0.3.0", "--key", sec, "--platform", "linux"],
      ...["--data", tlsData],
    ]);
    expect(published.status).toBe(0);
    const child = spawn(bin, [
      ...["--port", "0", "--data", tlsData, "--tls-cert", tls.cert, "--tls-key", tls.key],
    ]);
    try {
      const base = await new Promise<string>((resolve, reject) => {
        let out = "";
        child.stdout.on("data", (b: Buffer) => {
          out += b.toString();
          const m = /listening on (https:\/\/127\.0\.0\.1:\d+)/.exec(out);
          if (m) resolve(m[1]!);
        });
        child.on("exit", (code) => reject(new Error(`exited with ${code}`)));
      });
      const ca = fs.readFileSync(tls.ca);
      const manifestRes = await httpsGet(`${base}/v1/desktop/update/linux/x86_64/0.1.59`, ca);
      expect(manifestRes.status).toBe(200);
      const m = JSON.parse(manifestRes.body.toString()) as {
        version: string;
        platforms: Record<string, { url: string; signature: string }>;
      };
      expect(m.version).toBe("0.3.0");
      const entry = m.platforms["linux-x86_64"]!;
      expect(entry.url.startsWith(`${base}/v1/desktop/download/linux/0.3.0/`)).toBe(true);
      const download = await httpsGet(entry.url, ca);
      expect(download.headers["content-length"]).toBe(String(pkgBytes.length));
      expect(download.body.equals(pkgBytes)).toBe(true);
      // Without the test CA the certificate is not trusted.
      await expect(httpsGet(`${base}/health`)).rejects.toThrow();
    } finally {
      child.kill("SIGTERM");
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  it("refuse a certificate without its key", () => {
    const res = spawnSync(bin, ["--port", "0", "--tls-cert", "cert.pem", "--data", work]);
    expect(res.status).toBe(2);
  });
});

function httpsGet(
  url: string,
  ca?: Buffer,
): Promise<{ status: number; headers: http.IncomingHttpHeaders; body: Buffer }> {
  return new Promise((resolve, reject) => {
    https
      .get(url, { ca }, (res) => {
        const chunks: Buffer[] = [];
        res.on("data", (c: Buffer) => chunks.push(c));
        res.on("end", () =>
          resolve({
            status: res.statusCode ?? 0,
            headers: res.headers,
            body: Buffer.concat(chunks),
          }),
        );
      })
      .on("error", reject);
  });
}
