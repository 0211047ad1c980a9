// Reading an answer aloud in the real app, on WebKitGTK's own speech engine: captured audio is
// not forwarded while the engine speaks, is forwarded again while paused and after a stop, and a
// stop after a pause leaves the engine able to speak the next reading (not stuck paused with the
// microphone held), and an engine that stops speaking behind the page's back releases the hold.
// Forwarding is read from the service's recording of the session's audio.
import assert from "node:assert/strict";
import { statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { playReplay, signIn, startInterview } from "./live-flow.mjs";
import { WebDriver, freshProfile, sleep, startService, waitFor } from "./mirel-driver.mjs";

const clickIn = `(scope, label) => {
  const root = scope ? document.querySelector(scope) : document;
  const button = root && [...root.querySelectorAll("button")].find((b) => b.textContent.trim() === label && !b.disabled);
  if (!button) return false;
  button.click();
  return true;
}`;
const ENGINE = `return window.speechSynthesis
  ? { speaking: speechSynthesis.speaking, pending: speechSynthesis.pending, paused: speechSynthesis.paused,
      voices: speechSynthesis.getVoices().map((v) => v.name + " (" + v.lang + ")") }
  : null`;

describe("reading aloud on WebKitGTK", () => {
  let profile;
  let driver;
  let page;
  let service;
  let capturing = false;

  before(async () => {
    profile = freshProfile();
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await waitFor(() => page.execute("return document.readyState === 'complete'"), { what: "the page" });
    const probe = await page.invoke("start_capture", {});
    capturing = !("err" in probe) || !/not found|unknown command/i.test(String(probe.err));
    if (!capturing) return;
    service = await startService();
  });

  after(async () => {
    await page?.close();
    await driver?.stop();
    await service?.stop();
    profile?.dispose();
  });

  it("holds forwarding only while the engine speaks, and a stop after a pause keeps the next reading audible", async (t) => {
    if (!capturing) {
      t.skip("start_capture is not registered in this build of mirel yet");
      return;
    }
    await signIn(page, service);
    const engine = () => page.execute(ENGINE);
    // Voices may arrive a moment after the page loads.
    await waitFor(async () => (await engine())?.voices.length, { timeoutMs: 5000, what: "voices" }).catch(() => null);
    const found = await engine();
    t.diagnostic(`speech engine: ${found ? `${found.voices.length} voices: ${found.voices.join(", ")}` : "absent"}`);

    const { sessionId } = await startInterview(page);
    const micFile = join(service.dataDir, "audio", sessionId, "mic.wav");
    const size = () => {
      try {
        return statSync(micFile).size;
      } catch {
        return 0;
      }
    };
    /** Bytes of microphone audio the service received over `ms`, after frames in flight settle. */
    const received = async (ms = 1500) => {
      await sleep(600);
      const before = size();
      await sleep(ms);
      return size() - before;
    };
    await waitFor(() => size() > 44, { what: "microphone audio at the service" });

    // A complete answer to read: a replay at full speed, its first answer pinned on screen.
    await playReplay(page, 10);
    await waitFor(() => page.execute(`return (${clickIn})("article.answer-card", "Pin")`), {
      timeoutMs: 30000,
      what: "an answer to pin",
    });

    if (!found) {
      // Without an engine there is no Read aloud, so nothing may hold the microphone.
      await sleep(3000);
      assert.equal(await page.execute(`return Boolean((${clickIn})("article.answer-card", "Read aloud"))`), false);
      assert.ok((await received()) > 0, "audio is forwarded when the page cannot speak");
      return;
    }

    await waitFor(() => page.execute(`return (${clickIn})("article.answer-card", "Read aloud")`), {
      timeoutMs: 30000,
      what: "Read aloud on the complete answer",
    });
    await waitFor(async () => (await engine()).speaking, { what: "the engine speaking" });
    assert.equal(await received(), 0, "nothing is forwarded while the answer is read aloud");

    assert.ok(await page.execute(`return (${clickIn})(".read-aloud", "Pause")`));
    await waitFor(() => page.execute("return document.body.innerText.includes('Paused. Listening again')"), {
      what: "the paused bar",
    });
    assert.ok((await received()) > 0, "audio is forwarded again while the reading is paused");

    assert.ok(await page.execute(`return (${clickIn})(".read-aloud", "Stop")`));
    await waitFor(async () => (await engine()).paused === false, { what: "the engine unpaused after the stop" });
    assert.ok((await received()) > 0, "audio is forwarded after the stop");

    // The next reading is really spoken, so the hold it puts on forwarding ends with it.
    assert.ok(await page.execute(`return (${clickIn})("article.answer-card", "Read aloud")`));
    await waitFor(
      async () => {
        const state = await engine();
        return state.speaking && !state.paused;
      },
      { what: "the next reading spoken, not left paused" },
    );
    assert.equal(await received(), 0, "nothing is forwarded while the next reading plays");
    assert.ok(await page.execute(`return (${clickIn})(".read-aloud", "Stop")`));
    await waitFor(async () => !(await engine()).speaking, { what: "the engine quiet after the stop" });
    assert.ok((await received()) > 0, "audio is forwarded once the reading stopped");

    // The engine's own state rules: an engine paused behind the page's back (as WebKit can leave
    // one) while the page thinks it reads is noticed, and the reading ends.
    assert.ok(await page.execute(`return (${clickIn})("article.answer-card", "Read aloud")`));
    await waitFor(async () => (await engine()).speaking, { what: "the engine speaking again" });
    await page.execute("speechSynthesis.pause()");
    await waitFor(() => page.execute("return !document.querySelector('.read-aloud')"), {
      timeoutMs: 10000,
      what: "the reading ended by the watchdog",
    });
    assert.ok((await received()) > 0, "audio is forwarded once the engine went quiet");
  });
});
