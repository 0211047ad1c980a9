// The answer card on the live screen against the real service: Shorter, Longer, Simpler and the
// code-language selector send their re-asks, the spoken walkthrough loads for a finished coding
// answer, and removing a rating sends null. Screenshots of the card are kept for review.
import type { Page } from "@playwright/test";
import { expect, signInWithPassword, test } from "./fixtures";
import { scriptCaptureHost, sendFrames } from "./captureHost";

interface Sent {
  type: string;
  data: Record<string, unknown>;
}

/**
 * Passes the live socket through, recording what the page sends. Once a coding answer has
 * completed, the service's further events are held back until `release`, so the card can be
 * looked at without the replay moving on underneath.
 */
async function relaySocket(page: Page) {
  const sent: Sent[] = [];
  const held: (string | Buffer)[] = [];
  let holding = false;
  let forward: ((message: string | Buffer) => void) | null = null;
  await page.routeWebSocket(/\/live\?ticket=/, (ws) => {
    const server = ws.connectToServer();
    forward = (message) => ws.send(message);
    ws.onMessage((message) => {
      if (typeof message === "string") sent.push(JSON.parse(message) as Sent);
      server.send(message);
    });
    server.onMessage((message) => {
      if (holding) {
        held.push(message);
        return;
      }
      ws.send(message);
      if (typeof message !== "string") return;
      const event = JSON.parse(message) as { type: string; data: { answer?: { code?: unknown } } };
      if (event.type === "answer.completed" && event.data.answer?.code) holding = true;
    });
  });
  return {
    sent,
    release: () => {
      holding = false;
      for (const message of held.splice(0)) forward?.(message);
    },
  };
}

async function startCodingReplay(page: Page): Promise<void> {
  await page.getByRole("button", { name: /^Interview/ }).click();
  await page.getByRole("radio", { name: /Default output/ }).check();
  await page.getByRole("button", { name: "Start Session" }).click();
  await page
    .getByRole("combobox", { name: "Replay", exact: true })
    .selectOption("coding_interview");
  await page.getByRole("combobox", { name: "Replay speed" }).selectOption("2");
  await page.getByRole("button", { name: "Play" }).click();
  await sendFrames(page, 0, 5);
}

test("the card's re-asks, walkthrough and rating reach the service", async ({
  page,
  openApp,
  account,
}) => {
  test.setTimeout(90_000);
  const relay = await relaySocket(page);
  const { sent } = relay;
  const ratings: unknown[] = [];
  page.on("request", (request) => {
    if (request.method() === "PUT" && request.url().endsWith("/feedback")) {
      ratings.push(request.postDataJSON());
    }
  });
  await scriptCaptureHost(page);
  await openApp();
  await signInWithPassword(page, account);
  await startCodingReplay(page);

  const card = page.getByRole("article", { name: "Answer" });
  const actions = card.getByRole("toolbar", { name: "Answer actions" });
  // The relay holds the replay once the first coding answer is complete; pinned, it stays on
  // screen when the replay carries on.
  await expect(card.locator(".code-block")).toBeVisible({ timeout: 60_000 });
  await actions.getByRole("button", { name: "Pin" }).click();
  await expect(actions.getByRole("button", { name: "Good answer", exact: true })).toBeVisible({
    timeout: 45_000,
  });
  await expect(actions.getByRole("button", { name: "Shorter" })).toBeVisible();
  await expect(actions.getByRole("button", { name: "Longer" })).toBeVisible();
  await expect(actions.getByRole("button", { name: "Simpler" })).toBeVisible();
  await page.screenshot({ path: test.info().outputPath("live-card-actions.png") });

  // Rating and removing it: the removal is sent as null.
  await actions.getByRole("button", { name: "Good answer", exact: true }).click();
  await actions.getByRole("button", { name: "Remove rating" }).click();
  await expect
    .poll(() => ratings)
    .toEqual([
      { rating: "up", reason: null },
      { rating: null, reason: null },
    ]);

  // The walkthrough of a finished coding answer loads from the service.
  await card.getByRole("tab", { name: "30s Spoken Walkthrough" }).click();
  await expect(card.getByText("Before typing")).toBeVisible();
  await page.screenshot({ path: test.info().outputPath("live-card-walkthrough.png") });
  await card.getByRole("tab", { name: "Code" }).click();

  relay.release();
  // The language selector asks again in the chosen language.
  const requests = () => sent.filter((m) => m.type === "answer.request").map((m) => m.data);
  await card.getByRole("combobox", { name: "Code language" }).selectOption("go");
  await expect
    .poll(() => sent.filter((m) => m.type === "settings.update").at(-1)?.data)
    .toEqual({ coding_language: "go" });
  await expect.poll(() => requests().at(-1)).toMatchObject({ question_text: expect.any(String) });

  await expect(actions.getByRole("button", { name: "Simpler" })).toBeVisible({ timeout: 30_000 });
  await actions.getByRole("button", { name: "Simpler" }).click();
  await expect.poll(() => requests().at(-1)).toMatchObject({ simpler: true });

  // Shorter or Longer, whichever the displayed answer's size still allows.
  const resize = actions
    .getByRole("button", { name: /^(Shorter|Longer)$/ })
    .and(page.locator(":enabled"));
  await expect(resize.first()).toBeVisible({ timeout: 30_000 });
  await resize.first().click();
  await expect.poll(() => requests().at(-1)).toMatchObject({ size: expect.any(String) });
});
