// The packaging of the built tree: validators, `make install`, the .deb installed into a throwaway
// root, and the signed release archive published into the local service.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";

const exec = promisify(execFile);
const repo = new URL("../../", import.meta.url).pathname;
const run = (file, args, options = {}) => exec(file, args, { cwd: repo, maxBuffer: 16 * 1024 * 1024, ...options });
const config = JSON.parse(readFileSync(join(repo, "config/app.json"), "utf8"));
const version = config.identity.version;
const appId = config.identity.identifier;
const iconSizes = [16, 24, 32, 48, 64, 128, 256, 512];

/** Width and height from a PNG's header. */
function pngSize(file) {
  const bytes = readFileSync(file);
  assert.equal(bytes.subarray(1, 4).toString(), "PNG", `${file} is not a PNG`);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

/** Checks the installed tree under `prefix` (the menu entry, icons, AppStream file, binary). */
function checkInstalledTree(prefix) {
  const entry = readFileSync(join(prefix, `share/applications/${appId}.desktop`), "utf8");
  assert.match(entry, /^Exec=mirel$/m);
  assert.match(entry, new RegExp(`^Icon=${appId.replaceAll(".", "\\.")}$`, "m"));
  for (const size of iconSizes)
    assert.deepEqual(pngSize(join(prefix, `share/icons/hicolor/${size}x${size}/apps/${appId}.png`)), [size, size]);
  assert.match(readFileSync(join(prefix, `share/icons/hicolor/scalable/apps/${appId}.svg`), "utf8"), /^<svg/);
  assert.match(
    readFileSync(join(prefix, `share/metainfo/${appId}.metainfo.xml`), "utf8"),
    new RegExp(`<release version="${version.replaceAll(".", "\\.")}"`),
  );
  assert.ok(statSync(join(prefix, "bin/mirel")).mode & 0o111, "mirel is executable");
}

describe("packaging", () => {
  const scratch = mkdtempSync(join(tmpdir(), "mirel-packaging-"));
  after(() => rmSync(scratch, { recursive: true, force: true }));

  it("has a menu entry and an AppStream description that the validators accept", async () => {
    await run("desktop-file-validate", [`packaging/${appId}.desktop`]);
    const { stdout } = await run("appstreamcli", ["validate", "--no-net", "--pedantic", `build/${appId}.metainfo.xml`]);
    assert.match(stdout, /Validation was successful/);
  });

  it("installs under PREFIX inside DESTDIR", async () => {
    const destdir = join(scratch, "destdir");
    await run("make", ["--no-print-directory", "-s", "install", "PREFIX=/opt/mirel", `DESTDIR=${destdir}`]);
    checkInstalledTree(join(destdir, "opt/mirel"));
  });

  it("installs the local service as its own component, which starts from there", async () => {
    const destdir = join(scratch, "service-destdir");
    await run("make", ["--no-print-directory", "-s", "install-service", "PREFIX=/usr", `DESTDIR=${destdir}`]);
    assert.ok(!existsSync(join(destdir, "usr/lib/mirel-service/node_modules/vitest")), "development packages are left out");
    const service = spawn(join(destdir, "usr/bin/mirel-service"), ["--port", "0", "--data", join(scratch, "service-data")], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    try {
      let output = "";
      const url = await new Promise((resolve, reject) => {
        service.stdout.on("data", (chunk) => {
          output += chunk;
          const match = /listening on (http:\/\/\S+)/.exec(output);
          if (match) resolve(match[1]);
        });
        service.stderr.on("data", (chunk) => (output += chunk));
        service.on("exit", (code) => reject(new Error(`the installed service exited (${code}): ${output}`)));
      });
      assert.equal((await fetch(`${url}/health`)).status, 200);
    } finally {
      service.kill("SIGTERM");
      if (service.exitCode === null) await once(service, "exit");
    }
  });

  describe("the .deb", () => {
    let deb;
    before(async () => {
      const { stdout } = await run("scripts/package-deb", []);
      deb = stdout.trim().split("\n").at(-1);
    });

    it("declares its version and the libraries the binary links", async () => {
      const field = async (name) => (await run("dpkg-deb", ["--field", deb, name])).stdout.trim();
      assert.equal(await field("Package"), "mirel");
      assert.equal(await field("Version"), version);
      const depends = await field("Depends");
      for (const library of ["libgtk-3-0", "libwebkit2gtk-4.1-0", "libpulse0", "libsecret-1-0"])
        assert.match(depends, new RegExp(`\\b${library.replaceAll(".", "\\.")}\\b`));
    });

    it("is clean under lintian", async () => {
      // Errors and warnings fail; information tags are printed for the log.
      const { stdout } = await run("lintian", ["--fail-on", "error,warning", deb]);
      assert.doesNotMatch(stdout, /^[EW]: /m);
    });

    it("installs into a throwaway root whose dependencies are this system's packages and runs from there", async () => {
      const root = join(scratch, "root");
      mkdirSync(join(root, "var/lib/dpkg/info"), { recursive: true });
      mkdirSync(join(root, "var/lib/dpkg/updates"), { recursive: true });
      // This system's package list: dpkg checks the Depends line against real Debian packages.
      copyFileSync("/var/lib/dpkg/status", join(root, "var/lib/dpkg/status"));
      await run("dpkg", [`--root=${root}`, "--force-not-root", "--log=/dev/null", "-i", deb]);
      const { stdout: state } = await run("dpkg-query", [`--root=${root}`, "-W", "-f=${Status} ${Version}", "mirel"]);
      assert.equal(state, `install ok installed ${version}`);
      checkInstalledTree(join(root, "usr"));
      const env = { ...process.env };
      delete env.DISPLAY;
      const { stdout } = await run(join(root, "usr/bin/mirel"), ["--version"], { env });
      assert.equal(stdout, `Mirel ${version}\n`);
    });
  });

  it("makes a signed release archive in the updater's layout and publishes it into the local service", async () => {
    const key = join(scratch, "release.key");
    const pub = join(scratch, "release.pub");
    await run("minisign", ["-G", "-W", "-p", pub, "-s", key]);
    const data = join(scratch, "service");
    const { stdout } = await run("scripts/release-archive", ["--key", key, "--publish", "--data", data]);
    const archive = join(repo, `build/mirel-${version}-linux-x86_64.tar.gz`);
    assert.match(stdout, new RegExp(`published ${version.replaceAll(".", "\\.")}`));

    const { stdout: verified } = await run("minisign", ["-V", "-p", pub, "-m", archive]);
    assert.match(verified, new RegExp(`Trusted comment: version:${version.replaceAll(".", "\\.")} `));
    const { stdout: listing } = await run("tar", ["-tvzf", archive]);
    const entries = listing.trim().split("\n");
    assert.ok(entries.every((line) => line.split(/\s+/).at(-1).startsWith(`mirel-${version}/`)), listing);
    assert.ok(entries.some((line) => /^-rwxr-xr-x .* mirel-[^/]+\/mirel$/.test(line)), listing);
    assert.ok(entries.some((line) => line.endsWith(`/share/applications/${appId}.desktop`)), listing);
    // The service keeps its own copy and signs it with the same key.
    assert.ok(existsSync(join(data, `releases/linux/${version}/mirel-${version}-linux-x86_64.tar.gz.minisig`)));
  });
});
