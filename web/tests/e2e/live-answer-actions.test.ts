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

function recordSocket(page: Page): Sent[] {
  const sent: Sent[] = [];
  page.on("websocket", (socket) =>
    socket.on("framesent", (frame) => {
      if (typeof frame.payload === "string") sent.push(JSON.parse(frame.payload) as Sent);
    }),
  );
  return sent;
}

async function startCodingReplay(page: Page): Promise<void> {
  await page.getByRole("button", { name: /^Interview/ }).click();
  await page.getByRole("radio", { name: /Default output/ }).check();
  await page.getByRole("button", { name: "Start Session" }).click();
  await page
    .getByRole("combobox", { name: "Replay", exact: true })
    .selectOption("coding_interview");
  await page.getByRole("combobox", { name: "Replay speed" }).selectOption("5");
  await page.getByRole("button", { name: "Play" }).click();
  await sendFrames(page, 0, 5);
}

test("the card's re-asks, walkthrough and rating reach the service", async ({
  page,
  openApp,
  account,
}) => {
  test.setTimeout(90_000);
  const sent = recordSocket(page);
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
  // Keep the coding answer on screen while the replay carries on.
  await expect(card.locator(".code-block")).toBeVisible({ timeout: 45_000 });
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

  await expect(actions.getByRole("button", { name: "Longer" })).toBeEnabled({ timeout: 30_000 });
  await actions.getByRole("button", { name: "Longer" }).click();
  await expect.poll(() => requests().at(-1)).toMatchObject({ size: expect.any(String) });
});
