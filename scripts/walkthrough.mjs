// A newcomer's first session, played on the real app and saved as screenshots: sign in with the
// local account, start an interview on the virtual devices, replay a technical interview, end.
// Runs inside scripts/desktop-env against a running local service (scripts/run starts both).
//   MIREL_WALKTHROUGH_EMAIL / MIREL_WALKTHROUGH_PASSWORD: the account (the environment keeps the
//   password off the command line); --service URL; --out DIR (the screenshots).
import { execFile } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { promisify } from "node:util";
import { choose, click } from "../host/tests/integration/live-flow.mjs";
import { WebDriver, freshProfile, sleep, visiblePanels, waitFor } from "../host/tests/integration/mirel-driver.mjs";

const run = promisify(execFile);
const { values } = parseArgs({
  options: {
    service: { type: "string", default: "http://127.0.0.1:8787" },
    "build-default": { type: "string", default: "http://127.0.0.1:8787" },
    out: { type: "string", default: "build/walkthrough" },
  },
});
const email = process.env.MIREL_WALKTHROUGH_EMAIL;
const password = process.env.MIREL_WALKTHROUGH_PASSWORD;
if (!email || !password) {
  console.error("walkthrough: MIREL_WALKTHROUGH_EMAIL and MIREL_WALKTHROUGH_PASSWORD must be set");
  process.exit(2);
}
const out = resolve(values.out);
mkdirSync(out, { recursive: true });

// Page helpers. React reads input through the native setters.
const setInput = `(selector, value) => {
  const input = document.querySelector(selector);
  if (!input) return false;
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
  return true;
}`;
const chooseOption = `(label, value) => {
  const select = document.querySelector('select[aria-label="' + label + '"]');
  if (!select) return false;
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, value);
  select.dispatchEvent(new Event("change", { bubbles: true }));
  return select.value === value;
}`;

const profile = freshProfile();
let driver;
let page;
let shots = 0;

/** Saves the panel as the X server shows it (the window manager's frame aside). */
async function screenshot(name, what) {
  await sleep(1500); // let transitions and streamed text settle
  const [id] = await waitFor(visiblePanels, { what: "the panel" });
  const file = join(out, `${String(++shots).padStart(2, "0")}-${name}.png`);
  // A window that has not painted yet grabs as one flat colour: try again shortly.
  await waitFor(
    async () => {
      await run("import", ["-window", id, file]);
      const { stdout } = await run("identify", ["-format", "%k", file]);
      return Number(stdout) > 8;
    },
    { timeoutMs: 30000, intervalMs: 1000, what: `a painted ${name} screen` },
  );
  console.log(`walkthrough: ${what}: ${file}`);
}

const onPage = (helper, ...args) => page.execute(`return (${helper})(...arguments)`, args);
const textShown = (text) => page.execute("return document.body.innerText.includes(arguments[0])", [text]);

try {
  driver = await WebDriver.start(profile.env);
  page = await driver.session();
  await page.setTimeouts({ script: 90000 });
  await page.ready({ timeoutMs: 60000 });
  // A newcomer starts signed out, whatever an earlier run left in the keyring.
  await page.invoke("clear_token");
  if (values.service !== values["build-default"])
    await page.execute("localStorage.setItem('mirel.apiUrl', arguments[0])", [values.service]);
  await page.execute("location.reload()");
  await page.ready({ timeoutMs: 60000 });

  await waitFor(() => page.execute("return Boolean(document.querySelector('input[type=email]')) && document.fonts.status === 'loaded'"), {
    timeoutMs: 60000,
    what: "the sign-in screen",
  });
  await screenshot("sign-in", "the sign-in screen");
  await onPage(setInput, "input[type=email]", email);
  await onPage(setInput, "input[autocomplete=current-password]", password);
  await click(page, "^Sign in$");
  await waitFor(() => textShown("Recent sessions"), { timeoutMs: 60000, what: "the home screen after sign-in" });
  await screenshot("home", "signed in, the home screen");

  await click(page, "^Interview");
  await waitFor(() => choose(page, "Virtual Microphone"), { timeoutMs: 60000, what: "the virtual microphone" });
  await page.execute(
    `[...document.querySelectorAll("summary")].find((s) => s.textContent.startsWith("A specific device"))?.click()`,
  );
  await waitFor(() => choose(page, "Speakers"), { what: "the virtual speakers" });
  await page.execute(`[...document.querySelectorAll(".choice-title")].find((t) => t.textContent.trim() === "Virtual Microphone")
    ?.scrollIntoView({ block: "center" })`);
  await screenshot("setup", "setting up an interview with the virtual devices");

  await click(page, "^Start Session$");
  await waitFor(() => page.execute("return document.querySelector('.status-chip')?.textContent === 'Listening'"), {
    timeoutMs: 60000,
    what: "the live view listening",
  });
  await screenshot("live", "the live view, listening");

  // The expanded panel in the wide window shows the transcript beside the answer.
  await page.invoke("window|set_size", { width: 920, height: 680 });
  await waitFor(() => click(page, "^Expand$"), { what: "the Expand button" });
  await waitFor(() => onPage(chooseOption, "Replay", "technical_interview"), { what: "the replay choice" });
  await onPage(chooseOption, "Replay speed", "5");
  await click(page, "^Play$");
  await waitFor(() => page.execute("return document.querySelectorAll('.transcript li').length >= 2"), {
    timeoutMs: 60000,
    what: "the replay's transcript",
  });
  await waitFor(() => page.execute("return Boolean(document.querySelector('article.answer-card'))"), {
    timeoutMs: 90000,
    what: "an answer",
  });
  // The answer is written as it streams; wait until its text holds still.
  let last = "";
  await waitFor(
    async () => {
      const now = await page.execute("return document.querySelector('article.answer-card')?.innerText ?? ''");
      const still = now.length > 0 && now === last;
      last = now;
      return still;
    },
    { timeoutMs: 90000, intervalMs: 1500, what: "the answer to be complete" },
  );
  await screenshot("live-answer", "a technical interview replayed, with a suggested answer");

  await click(page, "^End$");
  await waitFor(() => click(page, "^End session$"), { what: "the end dialog" });
  await page.invoke("window|set_size", { width: 380, height: 520 });
  await waitFor(() => textShown("Recent sessions"), { timeoutMs: 60000, what: "the home screen after the session" });
  await screenshot("after-session", "back home, the session in the list");
  console.log(`walkthrough: ${shots} screenshots in ${out}`);
} catch (error) {
  console.error(`walkthrough: ${error instanceof Error ? error.message : error}`);
  if (page) await screenshot("failed", "the screen when it stopped").catch(() => {});
  process.exitCode = 1;
} finally {
  // The walkthrough's sign-in does not outlive it.
  await page?.invoke("clear_token").catch(() => {});
  await page?.close();
  await driver?.stop();
  profile.dispose();
}
