// A screenshot from a live session: the live view opens a selector request, the selector page
// (a second tab standing in for the `region` window) takes a drag, shows the preview and sends
// it with Analyze; the picture reaches the real service, which asks "📷 Screenshot" and answers.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { BrowserContext, Page } from "@playwright/test";
import { scriptCaptureHost } from "./captureHost";
import { expect, signInWithPassword, test, webUrl } from "./fixtures";

// A 2 × 2 RGBA PNG: what the scripted capture returns for any area.
const PNG =
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFklEQVR4nGP4z8DwHwwZGP7//w9kAABHygj4/BTyWgAAAABJRU5ErkJggg==";

/**
 * Plays the host's part for both pages: the request lives in the tabs' shared local storage,
 * the selector's window closes by telling the live view, as the host does when it is destroyed.
 */
async function scriptSelectorHost(context: BrowserContext): Promise<void> {
  await context.addInitScript((png) => {
    const KEY = "e2e.regionRequest";
    const read = () =>
      JSON.parse(localStorage.getItem(KEY) ?? "null") as Record<string, string> | null;
    const same = (a: unknown, b: Record<string, string> | null) =>
      b !== null &&
      typeof a === "object" &&
      a !== null &&
      (a as Record<string, string>).sessionId === b.sessionId &&
      (a as Record<string, string>).requestId === b.requestId;
    const previous = window.__MIREL_BROWSER_HOST_INIT__;
    window.__MIREL_BROWSER_HOST_INIT__ = (host) => {
      previous?.(host);
      host.handle("begin_region_request", ({ request }) => {
        localStorage.setItem(KEY, JSON.stringify(request));
        return null;
      });
      host.handle("open_region_selector", () => null);
      host.handle("clear_region_request", ({ request }) => {
        if (same(request, read())) localStorage.removeItem(KEY);
        return null;
      });
      host.handle("current_region_request", () => read());
      host.handle("check_region_request", ({ request }) => {
        if (!same(request, read()))
          throw "This preview belongs to an earlier request. Retake it for the current session.";
        return null;
      });
      host.handle("reveal_region_selector", () => null);
      host.handle("capture_region", () => ({ pngBase64: png, width: 2, height: 2 }));
      host.handle("capture_screen", () => ({ pngBase64: png, width: 2, height: 2 }));
      host.handle("window|close", async () => {
        const request = read();
        localStorage.removeItem(KEY);
        if (request)
          await host.invoke("event|emit_to", {
            target: "main",
            event: "region-selector-closed",
            payload: request,
          });
        return null;
      });
    };
  }, PNG);
}

async function startInterview(page: Page): Promise<string> {
  await page.getByRole("button", { name: /^Interview/ }).click();
  await page.getByRole("radio", { name: /Default output/ }).check();
  await page.getByRole("button", { name: "Start Session" }).click();
  await expect(page.getByRole("status").filter({ hasText: /^Listening$/ })).toBeVisible();
  return page.evaluate(
    () =>
      (JSON.parse(localStorage.getItem("mirel.lastLaunch") ?? "{}") as { sessionId: string })
        .sessionId,
  );
}

async function openSelector(context: BrowserContext): Promise<Page> {
  const selector = await context.newPage();
  await selector.goto(`${webUrl()}/overlay.html`);
  await expect(selector.getByText(/^Drag to select an area/)).toBeVisible();
  return selector;
}

function storedScreenshots(dataDir: string, sessionId: string): Buffer[] {
  const dir = join(dataDir, "screenshots", sessionId);
  try {
    return readdirSync(dir).map((name) => readFileSync(join(dir, name)));
  } catch {
    return [];
  }
}

test("a dragged area goes from the selector to the service and comes back answered", async ({
  page,
  context,
  openApp,
  account,
  service,
}) => {
  await scriptCaptureHost(page);
  await scriptSelectorHost(context);
  await openApp();
  await signInWithPassword(page, account);
  const sessionId = await startInterview(page);

  const button = page.getByRole("button", { name: "Screenshot", exact: true });
  await button.click();
  await expect(
    page.getByText("Select an area in the screenshot window, then choose Analyze or Cancel."),
  ).toBeVisible();
  await expect(button).toBeDisabled();
  await expect(button).toHaveAttribute("title", "Finish or cancel the open screenshot selector.");

  const selector = await openSelector(context);
  const shots = test.info().outputPath.bind(test.info());
  await selector.screenshot({ path: shots("selector-empty-920x680.png") });
  await selector.mouse.move(200, 150);
  await selector.mouse.down();
  await selector.mouse.move(320, 220);
  await selector.screenshot({ path: shots("selector-dragging-920x680.png") });
  await selector.mouse.move(440, 330);
  await selector.mouse.up();
  const preview = selector.getByRole("dialog", { name: "Screenshot preview" });
  await expect(preview.getByText("2×2")).toBeVisible();
  await selector.screenshot({ path: shots("selector-preview-920x680.png") });
  const captures = await selector.evaluate(() =>
    window
      .__MIREL_BROWSER_HOST__!.calls.filter((c) => c.cmd === "capture_region")
      .map((c) => c.args),
  );
  expect(captures).toEqual([{ x: 200, y: 150, width: 240, height: 180 }]);
  await preview.getByRole("button", { name: "Analyze" }).click();

  await expect(
    page.getByText(
      "Screenshot accepted. Watch the answer panel; this does not mean analysis has finished.",
    ),
  ).toBeVisible();
  await expect
    .poll(() => storedScreenshots(service.dataDir, sessionId).map((b) => b.toString("base64")))
    .toEqual([PNG]);
  await expect(page.getByText("📷 Screenshot").first()).toBeVisible({ timeout: 30_000 });
  await expect(page.getByText("Screenshot answer").first()).toBeVisible({ timeout: 30_000 });
  await expect(page.getByRole("button", { name: "Stop", exact: true })).toBeHidden({
    timeout: 60_000,
  });
  // Closing after Analyze is not a cancellation, and a new screenshot can start.
  await expect(page.getByText("Screenshot selection cancelled.", { exact: false })).toBeHidden();
  await expect(button).toBeEnabled();

  for (const size of [
    { width: 380, height: 520 },
    { width: 920, height: 680 },
  ]) {
    await page.setViewportSize(size);
    await page.screenshot({
      path: shots(`live-screenshot-answer-${size.width}x${size.height}.png`),
    });
  }

  // Cancelling the next one, in a small selector, says nothing was queued.
  await button.click();
  const second = await openSelector(context);
  await second.setViewportSize({ width: 380, height: 520 });
  await second.screenshot({ path: shots("selector-empty-380x520.png") });
  await second.mouse.move(40, 140);
  await second.mouse.down();
  await second.mouse.move(200, 260);
  await second.screenshot({ path: shots("selector-dragging-380x520.png") });
  await second.mouse.move(300, 380);
  await second.mouse.up();
  const smallPreview = second.getByRole("dialog", { name: "Screenshot preview" });
  await expect(smallPreview.getByText("2×2")).toBeVisible();
  await second.screenshot({ path: shots("selector-preview-380x520.png") });
  await smallPreview.getByRole("button", { name: "Cancel" }).click();
  await expect(
    page.getByText("Screenshot selection cancelled. Nothing was queued for upload."),
  ).toBeVisible();
  await page.getByRole("button", { name: "Dismiss screenshot status" }).click();
  await expect(page.getByText("Screenshot selection cancelled.", { exact: false })).toBeHidden();
  expect(storedScreenshots(service.dataDir, sessionId)).toHaveLength(1);
});

test("the architecture critique answers notes and a captured diagram with a Defense Card", async ({
  page,
  context,
  openApp,
  account,
}) => {
  await scriptCaptureHost(page);
  await scriptSelectorHost(context);
  await openApp();
  await signInWithPassword(page, account);
  await startInterview(page);

  await page.getByText("Critique architecture / diagram").click();
  await expect(page.getByText("Get a Defense Card before you explain the design.")).toBeVisible();
  const build = page.getByRole("button", { name: "Build Defense Card" });
  await page.getByLabel("Architecture notes").fill("API and Postgres");
  await expect(build).toBeDisabled();
  await page
    .getByLabel("Architecture notes")
    .fill("An API behind nginx, Postgres with a replica, Redis as a cache and Kafka for events.");
  await build.click();
  const card = page.getByRole("region", { name: "Defense Card" });
  await expect(card.getByRole("heading", { name: "Single points of failure" })).toBeVisible();
  await expect(
    card.getByRole("heading", { name: "Three likely follow-up questions" }),
  ).toBeVisible();
  for (const size of [
    { width: 380, height: 520 },
    { width: 920, height: 680 },
  ]) {
    await page.setViewportSize(size);
    await card.scrollIntoViewIfNeeded();
    await page.screenshot({
      path: test.info().outputPath(`critique-${size.width}x${size.height}.png`),
    });
  }

  const answered = page.waitForResponse((response) => response.url().endsWith("/defense-file"));
  await page.getByRole("button", { name: "Capture diagram" }).click();
  expect((await answered).status()).toBe(200);
  await expect(build).toBeVisible();
  await expect(
    card.getByRole("heading", { name: "Scaling & data flow bottlenecks" }),
  ).toBeVisible();
  await expect(page.getByRole("alert")).toBeHidden();
});
