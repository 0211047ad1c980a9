// Drives the real `mirel` executable for integration tests: launches it directly or through
// WebKitWebDriver (`mirel --automation`), runs script in its page and calls host commands over the
// real bridge. Runs inside scripts/desktop-env (a private X display, D-Bus, keyring and audio).
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { basename, join, resolve } from "node:path";
import { promisify } from "node:util";
import { inflateSync } from "node:zlib";

const run = promisify(execFile);
// The host build the tests run: `build`, or another tree such as the sanitizer build `build-asan`.
export const buildDir = resolve(process.env.MIREL_BUILD_DIR ?? new URL("../../../build", import.meta.url).pathname);
// The test variant of the app: the same program, which also takes the tests' throwaway update key,
// CA file and version. `mirel` itself never does.
export const mirelBinary = resolve(process.env.MIREL_BINARY ?? join(buildDir, "mirel-test"));
// Process names of the app: the one under test, and copies of it installed as `mirel` (the kernel
// keeps the first 15 bytes of a name).
const mirelNames = new Set(["mirel", basename(mirelBinary).slice(0, 15)]);

export const serviceBinary = resolve(
  process.env.MIREL_SERVICE_BINARY ?? new URL("../../../service/bin/mirel-service", import.meta.url).pathname,
);

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// How much longer than usual the app may take: a sanitizer build runs several times slower. Only
// bounds on waits scale; a wait still ends as soon as what it waits for holds.
export const slowdown = Math.max(1, Number(process.env.MIREL_TEST_SLOWDOWN) || 1);

/** Polls `probe` until it returns a truthy value or `timeoutMs` passes. The default is sized for a
 * cold, loaded machine: a wait ends as soon as the probe holds. */
export async function waitFor(probe, { timeoutMs = 30000, intervalMs = 100, what = "condition" } = {}) {
  const deadline = Date.now() + timeoutMs * slowdown;
  let last;
  while (Date.now() < deadline) {
    try {
      last = await probe();
      if (Array.isArray(last) ? last.length > 0 : last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

/** A 16 kHz mono s16le WAV of a sine: `amplitude` in sample units, `step` radians per sample. */
export function toneWav(seconds, { amplitude, step }) {
  const samples = 16000 * seconds;
  const wav = Buffer.alloc(44 + samples * 2);
  wav.write("RIFF", 0);
  wav.writeUInt32LE(36 + samples * 2, 4);
  wav.write("WAVEfmt ", 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20); // PCM
  wav.writeUInt16LE(1, 22); // mono
  wav.writeUInt32LE(16000, 24);
  wav.writeUInt32LE(32000, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write("data", 36);
  wav.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; i++) wav.writeInt16LE(Math.trunc(amplitude * Math.sin(i * step)), 44 + i * 2);
  return wav;
}

/** A fresh set of XDG folders: a first run of the app. */
export function freshProfile() {
  const root = mkdtempSync(join(tmpdir(), "mirel-profile-"));
  const env = {
    ...process.env,
    XDG_CONFIG_HOME: join(root, "config"),
    XDG_DATA_HOME: join(root, "data"),
    XDG_CACHE_HOME: join(root, "cache"),
  };
  const profile = { root, env, dispose: () => disposeProfile(profile) };
  return profile;
}

/** Processes (of any program) started with this profile's folders. */
function profileProcesses(profile) {
  const marker = `XDG_CONFIG_HOME=${profile.env.XDG_CONFIG_HOME}\0`;
  return readdirSync("/proc")
    .filter((entry) => /^\d+$/.test(entry) && Number(entry) !== process.pid)
    .map(Number)
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/environ`, "latin1").includes(marker);
      } catch {
        return false; // gone, or not ours to read
      }
    });
}

// A web process of the app may still be writing its caches: stop whatever the profile started
// before removing its folders, so cleanup never fails a test.
function disposeProfile(profile) {
  for (const pid of profileProcesses(profile)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // already gone
    }
  }
  rmSync(profile.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

export async function freePort() {
  // Below the ephemeral range: a port from it can be handed to any outgoing connection on the
  // machine between this check and the program's own bind, or while a program restarts on it
  // (an update relaunch); a port below it is only ever taken by an explicit bind.
  const [ephemeralLow] = readFileSync("/proc/sys/net/ipv4/ip_local_port_range", "utf8")
    .trim()
    .split(/\s+/)
    .map(Number);
  const low = 10000;
  const high = Math.max(low + 1000, ephemeralLow || 32768);
  for (;;) {
    const port = low + Math.floor(Math.random() * (high - low));
    const server = createServer();
    const bound = await new Promise((resolve_) => {
      server.once("error", () => resolve_(false));
      server.listen(port, "127.0.0.1", () => resolve_(true));
    });
    if (!bound) continue;
    await new Promise((resolve_) => server.close(resolve_));
    return port;
  }
}

/**
 * The local service on a free port with its own data folder (`dataDir`, made unless given);
 * `stop()` ends it and removes a folder it made. Transcripts come from replays only unless a test
 * asks for the offline recogniser (`speech`): what the app plays or captures must not turn into
 * words a test did not script.
 */
export async function startService({ dataDir, tls, speech = "mock" } = {}) {
  const ownDir = !dataDir;
  const dir = dataDir ?? mkdtempSync(join(tmpdir(), "mirel-service-"));
  const tlsArgs = tls ? ["--tls-cert", tls.cert, "--tls-key", tls.key] : [];
  const child = spawn(serviceBinary, ["--port", "0", "--data", dir, "--speech", speech, ...tlsArgs], { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  const url = await new Promise((resolve_, reject) => {
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const match = /mirel-service: listening on (https?:\/\/\S+)/.exec(output);
      if (match) resolve_(match[1]);
    });
    child.stderr.on("data", (chunk) => (output += chunk));
    child.on("exit", (code) => reject(new Error(`mirel-service exited (${code}): ${output}`)));
  });
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill("SIGTERM");
      await once(child, "exit");
    }
    if (ownDir) rmSync(dir, { recursive: true, force: true });
  };
  return { url, dataDir: dir, stop };
}

/** Adds an account to the service's data folder; the password goes in over stdin. */
export async function addUser(dataDir, email, password, { name } = {}) {
  const args = ["add-user", email, ...(name ? ["--name", name] : []), "--password-stdin", "--data", dataDir];
  const child = spawn(serviceBinary, args, { stdio: ["pipe", "ignore", "pipe"] });
  let errors = "";
  child.stderr.on("data", (chunk) => (errors += chunk));
  child.stdin.end(`${password}\n`);
  const [code] = await once(child, "exit");
  if (code !== 0) throw new Error(`add-user ${email} failed (${code}): ${errors}`);
}

/**
 * A throwaway certificate authority and a certificate it issued for 127.0.0.1, made with openssl
 * in `dir`: the three PEM file paths.
 */
export async function testCertificates(dir) {
  const file = (name) => join(dir, name);
  const ecKey = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"];
  await run("openssl", ["req", "-x509", ...ecKey, "-subj", "/CN=Mirel test CA", "-days", "2"].concat(
    ["-keyout", file("ca.key"), "-out", file("ca.pem")]));
  await run("openssl", ["req", ...ecKey, "-subj", "/CN=127.0.0.1", "-keyout", file("server.key"), "-out", file("server.csr")]);
  writeFileSync(file("server.ext"), "subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n");
  await run("openssl", ["x509", "-req", "-in", file("server.csr"), "-CA", file("ca.pem"), "-CAkey", file("ca.key")].concat(
    ["-CAcreateserial", "-days", "2", "-extfile", file("server.ext"), "-out", file("server.pem")]));
  return { ca: file("ca.pem"), cert: file("server.pem"), key: file("server.key") };
}

/** Publishes a release into a service data folder with the real minisign (the service's `publish`). */
export async function publishRelease(dataDir, { file, version, key, platform = "linux", notes }) {
  const args = ["publish", file, "--version", version, "--key", key, "--platform", platform, "--data", dataDir];
  await run(serviceBinary, notes ? [...args, "--notes", notes] : args);
}

/** Starts `mirel` directly (no WebDriver); `binary` defaults to the built one. */
export function launchApp(env, args = [], { binary = mirelBinary } = {}) {
  const child = spawn(binary, args, { env, stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  child.stdout.on("data", (d) => (output += d));
  child.stderr.on("data", (d) => (output += d));
  const exited = once(child, "exit").then(([code, signal]) => ({ code, signal }));
  return { child, exited, output: () => output };
}

// Some process listens on 127.0.0.1:`port` (read from the kernel's table; no connection made).
export function listening(port) {
  const local = `0100007F:${port.toString(16).toUpperCase().padStart(4, "0")}`;
  return readFileSync("/proc/net/tcp", "utf8")
    .split("\n")
    .some((line) => {
      const [, address, , state] = line.trim().split(/\s+/);
      return address === local && state === "0A";
    });
}

// What holds `port` when the app could not bind it.
async function socketsOn(port) {
  try {
    return (await run("ss", ["-tanp", `( sport = :${port} or dport = :${port} )`])).stdout;
  } catch (error) {
    return String(error);
  }
}

/**
 * A WebDriver page on a `launchApp(env, ["--automation"])` whose env has
 * WEBKIT_INSPECTOR_SERVER=127.0.0.1:`port`: `{ driver, page }`; the caller stops the driver.
 * Fails with what the app printed when it does not listen or give a session within a minute.
 */
export async function attachToApp(env, port, app) {
  // Only once the app listens there: the driver picks a free port of its own, which must not
  // be the one the app has not bound yet.
  await waitFor(() => listening(port), { timeoutMs: 60000, what: `the app to listen on ${port}` }).catch(
    async (error) => {
      throw new Error(`${error.message}; the app printed: ${app.output()}; sockets on the port:\n${await socketsOn(port)}`);
    },
  );
  const driver = await WebDriver.start(env, { target: `127.0.0.1:${port}` });
  let timer;
  try {
    const page = await Promise.race([
      driver.session(),
      new Promise((_, reject) => {
        const limit = 60000 * slowdown;
        timer = setTimeout(() => reject(new Error(`no WebDriver session on port ${port}: ${app.output()}`)), limit);
      }),
    ]);
    await page.setTimeouts({ script: 120000 });
    await page.ready({ timeoutMs: 60000 });
    return { driver, page };
  } catch (error) {
    await driver.stop();
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

/** The visible top-level X windows titled "Mirel", as ids. */
export async function visiblePanels() {
  try {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", "^Mirel$"]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

/** The frame's outer position and the content's size, as the app sees its own geometry. */
export async function windowGeometry(id) {
  const { stdout } = await run("xwininfo", ["-id", id]);
  const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(stdout)?.[1]);
  // A window manager puts the window in a frame: the position is the frame's.
  const [left, , top] = await frameExtents(id);
  return {
    x: field("Absolute upper-left X") - left,
    y: field("Absolute upper-left Y") - top,
    width: field("Width"),
    height: field("Height"),
  };
}

/** The window manager's frame around a window: left, right, top, bottom (zeros without one). */
async function frameExtents(id) {
  const { stdout } = await run("xprop", ["-id", id, "_NET_FRAME_EXTENTS"]);
  const match = /=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)/.exec(stdout);
  return match ? match.slice(1).map(Number) : [0, 0, 0, 0];
}

/** The window's _NET_WM_STATE atoms, as the X server holds them. */
export async function windowStates(id) {
  const { stdout } = await run("xprop", ["-id", id, "_NET_WM_STATE"]);
  return stdout.includes("=") ? stdout.split("=")[1].split(",").map((atom) => atom.trim()).filter(Boolean) : [];
}

/** The `mirel` processes started with this profile (other desktops may run their own). */
export async function mirelPids(profile) {
  return profileProcesses(profile).filter((pid) => {
    try {
      return mirelNames.has(readFileSync(`/proc/${pid}/comm`, "utf8").trim());
    } catch {
      return false;
    }
  });
}

/** The process ids below `parent`: the browser and WebKit's own processes under it. */
async function descendantPids(parent) {
  let children;
  try {
    const { stdout } = await run("pgrep", ["-P", String(parent)]);
    children = stdout.split("\n").filter(Boolean).map(Number);
  } catch {
    return []; // pgrep exits 1 when there are none
  }
  const below = await Promise.all(children.map(descendantPids));
  return [...children, ...below.flat()];
}

/** Alive and not a zombie (a zombie has exited and only waits to be reaped). */
function isRunning(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, "utf8"));
  } catch {
    return false;
  }
}

/** A WebKitWebDriver server; `session()` launches `mirel --automation` under it. */
export class WebDriver {
  static async start(env, { target } = {}) {
    const targetArgs = target ? [`--target=${target}`] : [];
    // The free port is only free when asked; another program may take it before the driver
    // binds it, and then the driver exits: try another.
    for (let attempt = 1; ; attempt++) {
      const port = await freePort();
      const process_ = spawn("WebKitWebDriver", [`--port=${port}`, ...targetArgs], { env, stdio: "ignore" });
      const driver = new WebDriver(port, process_);
      driver.attached = Boolean(target);
      const exited = once(process_, "exit").then(() => "exited");
      const ready = waitFor(async () => (await driver.request("GET", "/status")).value?.ready, {
        what: "WebKitWebDriver",
      });
      if ((await Promise.race([ready, exited])) !== "exited") return driver;
      ready.catch(() => {});
      if (attempt === 3) throw new Error(`WebKitWebDriver exited at start on three ports`);
    }
  }

  constructor(port, child) {
    this.base = `http://127.0.0.1:${port}`;
    this.child = child;
  }

  async request(method, path, body) {
    const response = await fetch(this.base + path, {
      method,
      headers: body ? { "content-type": "application/json" } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    return response.json();
  }

  /**
   * Launches `mirel --automation` and opens a session on it; a driver started with a `target`
   * instead attaches to the `mirel --automation` already listening there (its environment has
   * `WEBKIT_INSPECTOR_SERVER` set to that address).
   */
  async session() {
    const options = this.attached ? {} : { binary: mirelBinary, args: ["--automation"] };
    const reply = await this.request("POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": options } },
    });
    if (!reply.value?.sessionId) throw new Error(`no WebDriver session: ${JSON.stringify(reply)}`);
    const page = new MirelPage(this, reply.value.sessionId);
    // WebDriver's default bound on a script (30 s), scaled like every other wait.
    if (slowdown > 1) await page.setTimeouts({ script: 30000 });
    return page;
  }

  /** Ends the driver, then waits for the browsers it started (and WebKit's processes) to go. */
  async stop() {
    const browsers = await descendantPids(this.child.pid);
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.kill("SIGTERM");
      await once(this.child, "exit").catch(() => {});
    }
    await waitFor(() => browsers.every((pid) => !isRunning(pid)), { what: "the browsers to exit" }).catch(() => {
      for (const pid of browsers.filter(isRunning)) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // gone meanwhile
        }
      }
    });
  }
}

/** The `main` panel's page in a WebDriver session. */
export class MirelPage {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
  }

  /** Sets WebDriver timeouts in ms, e.g. `{ script: 90000 }` for a long `evaluate`. */
  async setTimeouts(timeouts) {
    const scaled = Object.fromEntries(Object.entries(timeouts).map(([kind, ms]) => [kind, ms * slowdown]));
    await this.driver.request("POST", `/session/${this.id}/timeouts`, scaled);
  }

  /** Waits until the page has loaded and its bridge is there. */
  async ready(options = {}) {
    await waitFor(() => this.execute("return document.readyState === 'complete' && Boolean(window.__MIREL_IPC__)"), {
      what: "the page and its bridge",
      ...options,
    });
  }

  /** The page's visible text. */
  async text() {
    return (await this.execute("return document.body ? document.body.innerText : ''")) ?? "";
  }

  /** A real WebDriver click on the first element matching `selector` (a user gesture for the page). */
  async click(selector) {
    const found = await this.driver.request("POST", `/session/${this.id}/element`, {
      using: "css selector",
      value: selector,
    });
    const [element] = Object.values(found.value ?? {});
    if (!element || found.value?.error) throw new Error(`no element ${selector}: ${JSON.stringify(found.value)}`);
    const reply = await this.driver.request("POST", `/session/${this.id}/element/${element}/click`, {});
    if (reply.value?.error) throw new Error(`click ${selector}: ${reply.value.message}`);
  }

  async execute(script, args = []) {
    const reply = await this.driver.request("POST", `/session/${this.id}/execute/sync`, { script, args });
    if (reply.value?.error) throw new Error(`${reply.value.error}: ${reply.value.message}`);
    return reply.value;
  }

  /** Runs `body` (an async function's source taking `args`) and returns what it resolves to. */
  async evaluate(body, args = []) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve((${body})(...Array.from(arguments).slice(0, -1))).then(
        (value) => done({ settled: true, value }), (error) => done({ settled: true, error: String(error) }));`;
    const reply = await this.driver.request("POST", `/session/${this.id}/execute/async`, { script, args });
    if (!reply.value?.settled) throw new Error(`WebDriver: ${JSON.stringify(reply.value)}`);
    const { value, error } = reply.value;
    return error === undefined ? { value } : { error };
  }

  /** Calls a host command over the real bridge: `{ ok }` or `{ err }` exactly as the host replied. */
  async invoke(cmd, args = {}) {
    const { value, error } = await this.evaluate(
      `async (message) => JSON.parse(await window.__MIREL_IPC__.post(message))`,
      [JSON.stringify({ cmd, args })],
    );
    if (error) throw new Error(error);
    return value;
  }

  /** Like `invoke`, but the host's reply text itself (key order and number forms as sent). */
  async invokeText(cmd, args = {}) {
    const { value, error } = await this.evaluate(`async (message) => window.__MIREL_IPC__.post(message)`, [
      JSON.stringify({ cmd, args }),
    ]);
    if (error) throw new Error(error);
    return value;
  }

  async close() {
    await this.driver.request("DELETE", `/session/${this.id}`).catch(() => {});
  }
}

/**
 * A panel's tray host on the session bus (status-notifier-host.py): it owns the
 * StatusNotifierWatcher, sees items register, reads their menus and clicks them.
 */
export class StatusNotifierHost {
  static async start(env = process.env) {
    const script = new URL("./status-notifier-host.py", import.meta.url).pathname;
    const child = spawn("/usr/bin/python3", [script], { env, stdio: ["pipe", "pipe", "pipe"] });
    const host = new StatusNotifierHost(child);
    const first = await host.next();
    if (!first.ready) throw new Error(`status notifier host: ${JSON.stringify(first)}`);
    return host;
  }

  constructor(child) {
    this.child = child;
    this.lines = [];
    this.waiting = [];
    this.errors = "";
    let buffer = "";
    child.stdout.on("data", (chunk) => {
      buffer += chunk;
      let end;
      while ((end = buffer.indexOf("\n")) >= 0) {
        const line = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        const waiter = this.waiting.shift();
        if (waiter) waiter(line);
        else this.lines.push(line);
      }
    });
    child.stderr.on("data", (chunk) => (this.errors += chunk));
  }

  next() {
    if (this.lines.length) return Promise.resolve(this.lines.shift());
    return new Promise((resolve_, reject) => {
      const timer = setTimeout(
        () => reject(new Error(`status notifier host is silent: ${this.errors}`)),
        30000 * slowdown,
      );
      this.waiting.push((line) => {
        clearTimeout(timer);
        resolve_(line);
      });
    });
  }

  async request(command) {
    this.child.stdin.write(`${JSON.stringify(command)}\n`);
    const answer = await this.next();
    if (answer.error) throw new Error(answer.error);
    return answer;
  }

  /** Waits for the one registered item and returns its bus name. */
  async item() {
    const [name] = await waitFor(async () => (await this.request({ cmd: "items" })).items, {
      what: "a tray item to register",
      timeoutMs: 30000,
    });
    return name;
  }

  async menu(item) {
    return (await this.request({ cmd: "menu", item })).menu;
  }

  /** Chooses the menu entry with `label`. */
  async choose(item, label) {
    const entry = (await this.menu(item)).find((e) => e.label === label);
    if (!entry) throw new Error(`no menu entry ${label}`);
    await this.request({ cmd: "click", item, id: entry.id });
  }

  async stop() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.child.stdin.end();
      this.child.kill("SIGTERM");
      await once(this.child, "exit");
    }
  }
}

/** An 8-bit RGB or RGBA, non-interlaced PNG file as `{ width, height, rgba }` (4 bytes a pixel). */
export function decodePng(file) {
  const signature = "89504e470d0a1a0a";
  if (file.subarray(0, 8).toString("hex") !== signature)
    throw new Error("not a PNG file");
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString("latin1", at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 6 && body[9] !== 2) || body[12] !== 0)
        throw new Error(
          `unsupported PNG: depth ${body[8]}, colour type ${body[9]}, interlace ${body[12]}`,
        );
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? rows[y * stride + i - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const upLeft =
        y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [pa, pb, pc] = [
          Math.abs(p - left),
          Math.abs(p - up),
          Math.abs(p - upLeft),
        ];
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + i] = (line[i] + predictor) & 0xff;
    }
  }
  if (channels === 4) return { width, height, rgba: rows };
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let p = 0; p < width * height; p++)
    rows.copy(rgba, p * 4, p * 3, p * 3 + 3);
  return { width, height, rgba };
}

/** The screen's pixels in a rectangle, as ImageMagick's `import` reads them: RGBA, 4 bytes a pixel. */
export async function screenPixels(x, y, width, height) {
  const { stdout } = await run(
    "import",
    [
      "-window",
      "root",
      "-crop",
      `${width}x${height}+${x}+${y}`,
      "-depth",
      "8",
      "rgba:-",
    ],
    { encoding: "buffer", maxBuffer: 64 * 1024 * 1024 },
  );
  return stdout;
}

export const testWindowBinary = resolve(process.env.MIREL_TEST_WINDOW ?? join(buildDir, "mirel-test-window"));

/**
 * A window of the test's own at (x, y): `pattern` paints a 240 × 160 pattern (patternPixel),
 * `focus` is an ordinary window that takes the keyboard focus, like a terminal. Resolves once
 * it is on screen, with its X id (decimal), `lower()` and `close()`.
 */
export async function testWindow(kind, x, y) {
  const child = spawn(testWindowBinary, [kind, String(x), String(y)], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  let output = "";
  const id = await new Promise((resolve_, reject) => {
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const match = /ready (\d+)/.exec(output);
      if (match) resolve_(match[1]);
    });
    child.on("exit", (code) =>
      reject(new Error(`mirel-test-window exited (${code})`)),
    );
  });
  const close = async () => {
    if (child.exitCode !== null || child.signalCode !== null) return;
    child.stdin.end();
    await once(child, "exit");
  };
  /** Puts the window below all others (a window manager's own stacking cannot do that for it). */
  const lower = async () => {
    const before = output.length;
    child.stdin.write("lower\n");
    await waitFor(() => output.slice(before).includes("lowered"), { what: "the test window to go under" });
  };
  return { id, close, lower };
}

export const patternSize = { width: 240, height: 160 };

/** The pattern window's pixel at (x, y) as [r, g, b]: a 1-pixel checkerboard edge, four quadrants. */
export function patternPixel(x, y) {
  if (x < 8) return (x + y) % 2 ? [255, 255, 255] : [0, 0, 0];
  const right = x >= 8 + (patternSize.width - 8) / 2;
  const bottom = y >= patternSize.height / 2;
  if (!right && !bottom) return [255, 0, 0];
  if (right && !bottom) return [0, 255, 0];
  if (!right && bottom) return [0, 0, 255];
  return [255, 255, 0];
}

/** Where the keyboard is: X's input focus and, under an EWMH window manager, its active window. */
export async function keyboardFocus() {
  const { stdout: focus } = await run("xdotool", ["getwindowfocus"]);
  let active = null;
  try {
    const { stdout } = await run("xprop", [
      "-root",
      "-notype",
      "_NET_ACTIVE_WINDOW",
    ]);
    active = /window id # (0x[0-9a-f]+)/.exec(stdout)?.[1] ?? null;
  } catch {
    // no window manager: only the input focus says where keys go
  }
  return {
    focus: focus.trim(),
    active: active === null ? null : String(Number(active)),
  };
}
