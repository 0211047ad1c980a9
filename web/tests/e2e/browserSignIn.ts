// Plays the desktop host's part of browser sign-in for a test: a loopback listener for the
// callback, the proof-key pair, and a second tab standing in for the system browser.
import { createHash, randomBytes } from "node:crypto";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import type { BrowserContext, Page } from "@playwright/test";

const base64Url = (bytes: Buffer) => bytes.toString("base64url");

export type BrowserStep = (tab: Page) => Promise<void>;

/** Serves the page's `google_sign_in` command; `step` acts in the "browser" tab. */
export async function serveBrowserSignIn(page: Page, step: BrowserStep): Promise<void> {
  const context: BrowserContext = page.context();
  await page.exposeFunction("__e2eGoogleSignIn", async (apiUrl: string) => {
    const verifier = base64Url(randomBytes(32));
    const state = base64Url(randomBytes(24));
    const challenge = base64Url(createHash("sha256").update(verifier).digest());
    let finish: (outcome: { code?: string; error?: string }) => void = () => undefined;
    const outcome = new Promise<{ code?: string; error?: string }>((resolve) => (finish = resolve));
    const listener = createServer((req, res) => {
      const url = new URL(req.url ?? "/", "http://127.0.0.1");
      if (url.pathname !== "/callback" || url.searchParams.get("state") !== state) {
        res.writeHead(404).end("Nothing here.");
        return;
      }
      res.writeHead(200, { "Content-Type": "text/html" }).end("<h1>Done</h1>");
      finish({
        code: url.searchParams.get("code") ?? undefined,
        error: url.searchParams.get("error") ?? undefined,
      });
    });
    await new Promise<void>((resolve) => listener.listen(0, "127.0.0.1", resolve));
    try {
      const start = new URL(`${apiUrl}/v1/auth/google/start`);
      start.searchParams.set("desktop_port", String((listener.address() as AddressInfo).port));
      start.searchParams.set("desktop_challenge", challenge);
      start.searchParams.set("desktop_state", state);
      const tab = await context.newPage();
      await tab.goto(start.toString());
      await step(tab);
      const result = await outcome;
      // Not awaited: the app never waits on the browser's tab either, and Chromium's close of
      // this tab has stalled for half a minute at times, past the page's own answer.
      void tab.close().catch(() => undefined);
      return result.code ? { code: result.code, verifier } : { error: result.error ?? "google" };
    } finally {
      listener.close();
    }
  });
  await page.addInitScript(() => {
    const bridge = window as unknown as {
      __e2eGoogleSignIn: (
        apiUrl: string,
      ) => Promise<{ code?: string; verifier?: string; error?: string }>;
    };
    const previous = window.__MIREL_BROWSER_HOST_INIT__;
    window.__MIREL_BROWSER_HOST_INIT__ = (host) => {
      previous?.(host);
      host.handle("google_sign_in", async ({ apiUrl }) => {
        const answer = await bridge.__e2eGoogleSignIn(String(apiUrl));
        if (answer.error) throw answer.error;
        return { code: answer.code, verifier: answer.verifier };
      });
    };
  });
}
