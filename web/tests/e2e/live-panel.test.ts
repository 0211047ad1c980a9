// The live panel through a replayed technical interview, in the compact and the expanded window:
// the question's badge, a streaming answer, stepping through answers, the transcript and chat,
// pause and resume, and End. Screenshots (light and dark, streaming and paused) are kept.
import type { Page } from "@playwright/test";
import { expect, signInWithPassword, test } from "./fixtures";
import { scriptCaptureHost } from "./captureHost";

const SIZES = [
  { width: 380, height: 520, mode: "compact" },
  { width: 920, height: 680, mode: "expanded" },
] as const;

async function shoot(page: Page, name: string): Promise<void> {
  const { width, height } = page.viewportSize()!;
  for (const theme of ["light", "dark"]) {
    await page.evaluate(
      (dark) => document.documentElement.classList.toggle("dark", dark),
      theme === "dark",
    );
    await page.screenshot({
      path: test.info().outputPath(`${name}-${theme}-${width}x${height}.png`),
    });
  }
  await page.evaluate(() => document.documentElement.classList.remove("dark"));
}

for (const size of SIZES) {
  test(`a replayed interview in the ${size.mode} panel`, async ({ page, openApp, account }) => {
    await page.setViewportSize(size);
    await scriptCaptureHost(page);
    await openApp();
    await signInWithPassword(page, account);
    await page.getByRole("button", { name: /^Interview/ }).click();
    await page.getByRole("radio", { name: /Default output/ }).check();
    await page.getByRole("button", { name: "Start Session" }).click();
    await expect(page.getByRole("status").filter({ hasText: /^Listening$/ })).toBeVisible();
    if (size.mode === "expanded") await page.getByRole("button", { name: "Expand" }).click();

    await page
      .getByRole("combobox", { name: "Replay", exact: true })
      .selectOption("technical_interview");
    await page.getByRole("combobox", { name: "Replay speed" }).selectOption("10");
    await page.getByRole("button", { name: "Play" }).click();

    // Questions carry their type's badge; the answer is written as it streams. (On a loaded
    // machine the replay at speed 10 may be past its first question by the time we look.)
    const question = page.getByRole("region", { name: "Question" });
    await expect(
      question.getByText(/^(Experience|Technical|System design|Follow-up)$/),
    ).toBeVisible({ timeout: 30_000 });
    const answer = page.getByRole("article", { name: "Answer" });
    await expect(answer.getByRole("paragraph").first()).toBeVisible({ timeout: 30_000 });
    await shoot(page, "streaming");

    // Once the four answers are in: back with Alt+←, forward with Alt+→, then "Back to live".
    const nav = page.getByRole("navigation", { name: "Answers" });
    await expect(nav.getByText("4 of 4")).toBeVisible({ timeout: 60_000 });
    await expect(question.getByText(/^(Technical|System design|Follow-up)$/)).toBeVisible();
    await page.locator("body").press("Alt+ArrowLeft");
    await expect(nav.getByText("3 of 4")).toBeVisible();
    const back = nav.getByRole("button", { name: "Back to live" });
    await expect(back).toBeVisible();
    await page.locator("body").press("Alt+ArrowRight");
    await expect(nav.getByText("4 of 4")).toBeVisible();
    await expect(back).toBeHidden();
    await page.locator("body").press("Alt+ArrowLeft");
    await page.locator("body").press("Alt+ArrowLeft");
    await expect(nav.getByText("2 of 4")).toBeVisible();
    await back.click();
    await expect(nav.getByText("4 of 4")).toBeVisible();
    await expect(back).toBeHidden();

    // The transcript and the chat share the side panel; the compact panel expands for the chat.
    if (size.mode === "expanded") {
      const side = page.getByRole("complementary", { name: "Side panel" });
      await side.getByRole("tab", { name: "Transcript" }).click();
      await expect(
        side.getByRole("region", { name: "Transcript" }).getByRole("listitem").first(),
      ).toBeVisible();
    }
    await page.getByRole("button", { name: "Chat", exact: true }).click();
    const input = page.getByLabel("Ask Mirel");
    await expect(input).toBeFocused();
    await input.fill("Give an example from my last job");
    await input.press("Enter");
    const chat = page.getByRole("region", { name: "Chat" });
    await expect(chat.getByText("Give an example from my last job")).toBeVisible();
    // The reply comes from the service over the socket.
    await expect(chat.locator(".chat-item--reply p").first()).not.toHaveText("Thinking…", {
      timeout: 30_000,
    });
    if (size.mode === "compact") {
      await page.getByRole("button", { name: "Hide panel" }).click();
      await page.getByRole("button", { name: "Compact" }).click();
    }

    // Pause and resume.
    await page.getByRole("button", { name: "Pause", exact: true }).click();
    await expect(page.getByText("Paused — Mirel isn’t listening or answering.")).toBeVisible();
    await expect(page.getByRole("status").filter({ hasText: /^Paused$/ })).toBeVisible();
    await shoot(page, "paused");
    await page.getByRole("button", { name: "Resume", exact: true }).first().click();
    await expect(page.getByText("Paused — Mirel isn’t listening or answering.")).toBeHidden();

    await page.getByRole("button", { name: "End", exact: true }).click();
    await page.getByRole("button", { name: "End session" }).click();
    await expect(
      page.getByRole("heading", { name: /^Good (morning|afternoon|evening)/ }),
    ).toBeVisible({ timeout: 30_000 });
  });
}
