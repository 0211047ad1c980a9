// Updates through the real host: the local service, over HTTPS with a throwaway CA, serves a
// release signed by the real minisign; the package is the built `mirel` repackaged with a
// `test-version` file (read only by a test build) so that the installed copy reports 0.2.0.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:https";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
  attachToApp,
  freePort,
  freshProfile,
  launchApp,
  mirelBinary,
  mirelPids,
  publishRelease,
  startService,
  testCertificates,
  waitFor,
} from "./mirel-driver.mjs";

const NEW_VERSION = "0.2.0";

// What marks a folder as a Mirel release folder, the only kind the updater replaces.
function addMenuEntry(folder) {
  mkdirSync(join(folder, "share", "applications"), { recursive: true });
  writeFileSync(join(folder, "share", "applications", "ai.mirel.desktop.desktop"), "[Desktop Entry]\nName=Mirel\n");
}

// A copy of the built app in a release folder of its own under `root`: the executable's path.
function installedCopy(root) {
  const folder = join(root, "mirel");
  mkdirSync(folder, { recursive: true });
  copyFileSync(mirelBinary, join(folder, "mirel"));
  execFileSync("chmod", ["755", join(folder, "mirel")]);
  addMenuEntry(folder);
  return join(folder, "mirel");
}

describe("updates through the host", () => {
  let work;
  let certificates;
  let service;
  let packagePath;
  let published; // the package as the service stores and serves it
  let signature;
  const cleanups = [];

  before(async () => {
    work = mkdtempSync(join(tmpdir(), "mirel-update-"));
    execFileSync("minisign", ["-G", "-W", "-p", join(work, "key.pub"), "-s", join(work, "key.sec")], { stdio: "ignore" });
    certificates = await testCertificates(work);

    // The new build: the same program, stripped, with the version it should report beside it.
    const build = join(work, "package", "mirel-0.2.0");
    mkdirSync(build, { recursive: true });
    execFileSync("strip", ["-o", join(build, "mirel"), mirelBinary]);
    writeFileSync(join(build, "test-version"), `${NEW_VERSION}\n`);
    addMenuEntry(build);
    packagePath = join(work, "mirel-0.2.0-linux-x86_64.tar.zst");
    execFileSync("tar", ["--zstd", "-cf", packagePath, "-C", join(work, "package"), "mirel-0.2.0"]);

    const data = join(work, "service");
    await publishRelease(data, { file: packagePath, version: NEW_VERSION, key: join(work, "key.sec"), notes: "Faster answers" });
    published = join(data, "releases", "linux", NEW_VERSION, "mirel-0.2.0-linux-x86_64.tar.zst");
    signature = readFileSync(`${published}.minisig`, "utf8");
    service = await startService({ dataDir: data, tls: certificates });
  });

  after(async () => {
    for (const cleanup of cleanups.reverse()) await cleanup().catch(() => {});
    await service?.stop();
    rmSync(work, { recursive: true, force: true });
  });

  // A fresh profile whose test build trusts the throwaway key and CA.
  function updateProfile() {
    const profile = freshProfile();
    const key = readFileSync(join(work, "key.pub"));
    Object.assign(profile.env, {
      MIREL_TEST_UPDATE_PUBKEY: key.toString("base64"),
      MIREL_TEST_CA_FILE: certificates.ca,
    });
    cleanups.push(async () => profile.dispose());
    return profile;
  }

  // A page on the app; the driver is stopped with the rest.
  async function attach(profile, port, app) {
    const { driver, page } = await attachToApp(profile.env, port, app);
    cleanups.push(() => driver.stop());
    page.driver = driver;
    return page;
  }

  // Runs download_update with a channel; answers the reply and the messages in arrival order.
  async function download(page, channel) {
    await page.execute(`window.__got = []; window.__MIREL_IPC__.onChannel = (id, m) => { if (id === ${channel}) window.__got.push(m); };`);
    const reply = await page.invoke("download_update", { onEvent: `__CHANNEL__:${channel}` });
    // The host evaluates channel messages in the page before it sends the reply.
    const messages = await page.execute("return window.__got;");
    return { reply, messages };
  }

  function assertProgress(messages, size, total) {
    assert.ok(messages.length >= 2, `only ${messages.length} messages`);
    assert.deepEqual(messages.at(-1), { kind: "verifying" });
    const progress = messages.slice(0, -1);
    let last = 0;
    for (const m of progress) {
      assert.equal(m.kind, "downloading");
      assert.ok(m.downloaded > last, `downloaded went from ${last} to ${m.downloaded}`);
      assert.equal(m.total, total);
      last = m.downloaded;
    }
    assert.equal(last, size);
  }

  it("checks, downloads with progress, refuses a tampered package, installs, and the new version takes over", async () => {
    const profile = updateProfile();
    const apps = join(work, "apps", "mirel");
    installedCopy(join(work, "apps"));
    const port = await freePort();
    profile.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${port}`;
    const app = launchApp(profile.env, ["--automation"], { binary: join(apps, "mirel") });
    cleanups.push(async () => app.child.kill("SIGKILL"));
    const page = await attach(profile, port, app);

    assert.deepEqual(await page.invoke("app|version"), { ok: "0.1.59" });
    const offered = await page.invoke("check_update", { apiUrl: `  ${service.url}/  ` });
    assert.equal(offered.ok?.version, NEW_VERSION, JSON.stringify(offered));
    assert.equal(offered.ok.currentVersion, "0.1.59");
    assert.equal(offered.ok.notes, "Faster answers");
    assert.equal(typeof offered.ok.date, "string");

    // One flipped byte in the served package: refused after `verifying`, nothing replaced.
    const good = readFileSync(published);
    const bad = Buffer.from(good);
    bad[bad.length >> 1] ^= 0x40;
    writeFileSync(published, bad);
    const tampered = await download(page, 51);
    assert.deepEqual(tampered.reply, { err: "Update download failed: the package doesn't match its signature" });
    assertProgress(tampered.messages, good.length, good.length);
    assert.deepEqual(await page.invoke("install_update"), { err: "The update hasn't been downloaded yet." });
    assert.ok(!existsSync(`${apps}.previous`));

    writeFileSync(published, good);
    const downloaded = await download(page, 52);
    assert.deepEqual(downloaded.reply, { ok: null });
    assertProgress(downloaded.messages, good.length, good.length);
    // Downloaded already: at once, without messages.
    assert.deepEqual((await download(page, 53)).messages, []);

    // The install ends this process, which must not hold the automation port's last connection:
    // WebKit's inspector server binds without SO_REUSEADDR, so a TIME_WAIT left on the app's
    // side would keep the new version off the port for a minute. The page starts the install
    // on its own a moment later; the driver closes its connection first.
    await page.execute(
      `setTimeout(() => window.__MIREL_IPC__.post(${JSON.stringify(JSON.stringify({ cmd: "install_update", args: {} }))}), 1000); return null;`,
    );
    await page.driver.stop();
    const ended = await Promise.race([app.exited, new Promise((r) => setTimeout(() => r("still running"), 60000))]);
    assert.deepEqual(ended, { code: 0, signal: null }, app.output());

    assert.equal(readFileSync(join(apps, "test-version"), "utf8"), `${NEW_VERSION}\n`);
    assert.ok(existsSync(join(`${apps}.previous`, "mirel")), "the previous version was not kept");
    const successor = await waitFor(
      async () => (await mirelPids(profile)).filter((pid) => pid !== app.child.pid),
      { timeoutMs: 30000, what: "the new mirel" },
    );
    cleanups.push(async () => successor.forEach((pid) => process.kill(pid, "SIGKILL")));
    // The new process writes where the old one did (it inherited the old one's output).
    const page2 = await attach(profile, port, app);
    assert.deepEqual(await page2.invoke("app|version"), { ok: NEW_VERSION });
    // The new version is current: nothing newer is offered.
    assert.deepEqual(await page2.invoke("check_update", { apiUrl: service.url }), { ok: null });
  });

  it("reports total null without Content-Length, the status of a refused download, and gives up on a stalled one", async () => {
    const bytes = readFileSync(packagePath);
    const port = await freePort();
    const base = `https://127.0.0.1:${port}`;
    let offered = "/package"; // what the manifest points at
    const stalled = [];
    const server = createServer({ cert: readFileSync(certificates.cert), key: readFileSync(certificates.key) }, (req, res) => {
      if (req.url === "/v1/desktop/update/linux/x86_64/0.1.59") {
        res.setHeader("content-type", "application/json");
        res.end(JSON.stringify({ version: NEW_VERSION, url: `${base}${offered}`, signature }));
      } else if (req.url === "/package") {
        // Chunked: no Content-Length at all.
        res.setHeader("content-type", "application/octet-stream");
        for (let at = 0; at < bytes.length; at += 65536) res.write(bytes.subarray(at, at + 65536));
        res.end();
      } else if (req.url === "/stalled") {
        // Headers and a first part of the body, then nothing: the request's time limit covers the body.
        res.setHeader("content-type", "application/octet-stream");
        res.write(bytes.subarray(0, 1000));
        stalled.push(res);
      } else {
        res.statusCode = 404;
        res.end();
      }
    });
    server.listen(port, "127.0.0.1");
    cleanups.push(
      () =>
        new Promise((done) => {
          for (const res of stalled) res.destroy();
          server.close(done);
        }),
    );

    const profile = updateProfile();
    const inspector = await freePort();
    profile.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${inspector}`;
    const app = launchApp(profile.env, ["--automation"], { binary: installedCopy(join(work, "chunked")) });
    cleanups.push(async () => app.child.kill("SIGKILL"));
    const page = await attach(profile, inspector, app);

    // A check while nothing is downloaded replaces the offer, so each case checks first.
    offered = "/gone";
    assert.equal((await page.invoke("check_update", { apiUrl: base })).ok?.version, NEW_VERSION);
    const refused = await download(page, 61);
    assert.deepEqual(refused.reply, { err: "Update download failed: Download request failed with status: 404" });
    assert.deepEqual(refused.messages, []);

    offered = "/stalled";
    assert.equal((await page.invoke("check_update", { apiUrl: base })).ok?.version, NEW_VERSION);
    const timedOut = await download(page, 62);
    assert.match(timedOut.reply.err ?? "", /^Update download failed: Operation timed out after 1\d{4} milliseconds/);
    assert.ok(timedOut.messages.every((m) => m.kind === "downloading" && m.total === null));
    assert.equal(timedOut.messages.at(-1)?.downloaded, 1000);

    offered = "/package";
    assert.equal((await page.invoke("check_update", { apiUrl: base })).ok?.version, NEW_VERSION);
    const { reply, messages } = await download(page, 63);
    assert.deepEqual(reply, { ok: null });
    assertProgress(messages, bytes.length, null);
  });
});
