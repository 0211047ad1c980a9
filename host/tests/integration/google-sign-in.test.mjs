// Sign-in end to end through the real host: the page calls `google_sign_in` against the local
// service's start page; a stand-in default browser (a .desktop entry GIO opens) signs in there and
// follows the redirect to the host's loopback listener. The page then exchanges code and verifier
// for a token and keeps it with `save_token`.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { WebDriver, addUser, freshProfile, startService, waitFor } from "./mirel-driver.mjs";

const browser = new URL("../linux/google_test_browser.py", import.meta.url).pathname;
const EMAIL = "webdriver-e2e@example.test";
const PASSWORD = "correct horse battery staple";

/** Makes the stand-in browser the profile's default for http and https links. */
function registerBrowser(env) {
  const applications = join(env.XDG_DATA_HOME, "applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, "mirel-test-browser.desktop"),
    "[Desktop Entry]\nType=Application\nName=Mirel Test Browser\n" +
      `Exec=${browser} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n`,
  );
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    join(env.XDG_CONFIG_HOME, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=mirel-test-browser.desktop\n" +
      "x-scheme-handler/https=mirel-test-browser.desktop\n",
  );
}

describe("sign-in through the host", () => {
  let profile;
  let service;
  let driver;
  let page;
  let browserOut;

  before(async () => {
    profile = freshProfile();
    browserOut = join(profile.root, "browser.txt");
    Object.assign(profile.env, {
      MIREL_TEST_EMAIL: EMAIL,
      MIREL_TEST_PASSWORD: PASSWORD,
      MIREL_TEST_BROWSER_OUT: browserOut,
    });
    registerBrowser(profile.env);
    service = await startService();
    await addUser(service.dataDir, EMAIL, PASSWORD);
    driver = await WebDriver.start(profile.env);
    page = await driver.session();
    await page.setTimeouts({ script: 90000 });
  });

  after(async () => {
    await page?.close();
    await driver?.stop();
    await service?.stop();
    profile?.dispose();
  });

  /** Where the stand-in browser ended up, for a failure message; query strings (codes) left out. */
  const browserEnd = () => {
    try {
      return `browser ended on:\n${readFileSync(browserOut, "utf8")
        .slice(0, 2000)
        .replace(/\?[^\s"'<]*/g, "?…")}`;
    } catch {
      return "the browser wrote nothing";
    }
  };

  it("signs in through the browser, exchanges the code and keeps the token until cleared", async () => {
    await page.ready();
    // The desktop's keyring outlives each test's app: start signed out whatever ran before.
    assert.deepEqual(await page.invoke("clear_token"), { ok: null });
    await page.execute("location.reload(); return null;");
    await page.ready();
    // The sign-in screen cancels any browser sign-in when it appears: start after it has.
    await waitFor(async () => (await page.text()).includes("Welcome back"), {
      timeoutMs: 30000,
      what: "Welcome back",
    });

    const signedIn = await page.invoke("google_sign_in", {
      apiUrl: service.url,
      attempt: randomUUID(),
    });
    // Only the reply's shape reaches a failure message: code and verifier are secrets.
    const shape = "ok" in signedIn ? Object.keys(signedIn.ok ?? {}) : signedIn;
    assert.deepEqual(shape, ["code", "verifier"], browserEnd());
    const response = await fetch(`${service.url}/v1/auth/desktop/exchange`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(signedIn.ok),
    });
    assert.equal(response.status, 200, "the exchange");
    const { access_token: token } = await response.json();
    assert.ok(token, "the exchange gives an access token");

    assert.deepEqual(await page.invoke("save_token", { token }), { ok: null });
    assert.ok((await page.invoke("load_token")).ok === token, "load_token returns the saved token");
    assert.deepEqual(await page.invoke("clear_token"), { ok: null });
    assert.ok(
      (await page.invoke("load_token")).ok === null,
      "load_token after clear_token is null",
    );
  });
});
