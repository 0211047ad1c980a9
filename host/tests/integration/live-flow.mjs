// The steps a user takes from a signed-out app to a running live session, in the real app's page
// over WebDriver: shared by the live-session test and the live-session CPU benchmark.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { addUser, waitFor } from "./mirel-driver.mjs";

const run = promisify(execFile);
const RATE = 16000;

/** Raw 16 kHz mono s16le sine samples. */
export function tone(frequency, amplitude, seconds) {
  const samples = Buffer.alloc(RATE * seconds * 2);
  for (let i = 0; i < RATE * seconds; i++) {
    samples.writeInt16LE(Math.round(Math.sin((2 * Math.PI * frequency * i) / RATE) * amplitude * 32767), i * 2);
  }
  return samples;
}

/** Plays a raw file made by `tone` into a sink, to its end. */
export async function play(device, file) {
  await run("pacat", ["--playback", `--device=${device}`, "--raw", "--format=s16le", `--rate=${RATE}`, "--channels=1", file]);
}

// Page helpers, run in the app's page. React reads input through the native setters.
export const clickButton = `(pattern) => {
  const re = new RegExp(pattern);
  const button = [...document.querySelectorAll("button")].find((b) => re.test(b.textContent.trim()) && !b.disabled);
  if (!button) return false;
  button.click();
  return true;
}`;
const chooseTile = `(title) => {
  const label = [...document.querySelectorAll("label")].find((l) => l.querySelector(".choice-title")?.textContent.trim() === title);
  if (!label) return false;
  label.querySelector("input").click();
  return label.querySelector("input").checked;
}`;

/** Ticks the choice tile titled `title`; whether it is now chosen. */
export function choose(page, title) {
  return page.execute(`return (${chooseTile})(arguments[0])`, [title]);
}

/** Clicks the first enabled button whose text matches `pattern`; false when there is none. */
export function click(page, pattern) {
  return page.execute(`return (${clickButton})(arguments[0])`, [pattern]);
}

/** Adds an account to `service`, stores its token in the app and points the page at the service. */
export async function signIn(page, service, account = { email: "ada@example.com", password: "correct horse battery" }) {
  await addUser(service.dataDir, account.email, account.password, { name: "Ada Lovelace" });
  const login = await fetch(`${service.url}/v1/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify(account),
  }).then((r) => r.json());
  const saved = await page.invoke("save_token", { token: login.access_token });
  if (!("ok" in saved)) throw new Error(`save_token failed: ${saved.err}`);
  await page.execute("localStorage.setItem('mirel.apiUrl', arguments[0]); location.reload();", [service.url]);
  await waitFor(() => page.execute("return document.body.innerText.includes('Recent sessions')"), { what: "home" });
}

/** From home: an interview hearing the virtual microphone and the `speakers` output, until the
 * live view listens. Returns the launch the setup handed to the live view. */
export async function startInterview(page) {
  await click(page, "^Interview");
  await waitFor(() => choose(page, "Virtual Microphone"), {
    what: "the virtual microphone",
  });
  await page.execute(`[...document.querySelectorAll("summary")].find((s) => s.textContent.startsWith("A specific device"))?.click()`);
  await waitFor(() => choose(page, "Speakers"), { what: "the speakers output" });
  await click(page, "^Start Session$");
  await waitFor(() => page.execute("return document.querySelector('.status-chip')?.textContent === 'Listening'"), {
    what: "the live view listening",
  });
  return page.execute("return JSON.parse(localStorage.getItem('mirel.lastLaunch'))");
}

/** Starts the live view's replay of a simulated interview at `speed`. */
export async function playReplay(page, speed) {
  await page.execute(
    `const speed = document.querySelector('select[aria-label="Replay speed"]');
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(speed, arguments[0]);
    speed.dispatchEvent(new Event("change", { bubbles: true }));`,
    [String(speed)],
  );
  await click(page, "^Play$");
}
