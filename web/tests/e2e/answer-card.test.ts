// The answer card in Chromium, on its preview page: code highlighting, reading aloud through
// speech synthesis, and how it looks in the compact panel and the expanded window.
import { expect, test, type Page } from "@playwright/test";
import { chunkText } from "../../src/answer/readAloud/chunks";
import { readableText } from "../../src/answer/readAloud/readableText";
import { spokenForm } from "../../src/answer/readAloud/spokenForm";
import { BEHAVIORAL_ANSWER } from "../../src/answer/testing/fixtures";
import { webUrl } from "./fixtures";
import { expectNoSidewaysSpill, WINDOW_SIZES } from "./fit";

async function openCard(page: Page, scenario: "behavioral" | "coding"): Promise<void> {
  await page.goto(`${webUrl()}/tests/e2e/pages/answer-card.html?scenario=${scenario}`);
  // The run's warm-up has already met this page's packages (globalSetup.ts).
  await expect(page.getByRole("article", { name: "Answer" })).toBeVisible();
}

test("a completed coding answer in js shows the JavaScript label and highlighted code", async ({
  page,
}) => {
  await openCard(page, "coding");
  const code = page.locator(".code-block");
  await expect(code.getByRole("combobox", { name: "Code language" })).toHaveValue("javascript");
  await expect(code.getByRole("combobox", { name: "Code language" })).toContainText("JavaScript");
  const keyword = code.locator(".tok-keyword", { hasText: /^function$/ });
  await expect(keyword).toBeVisible();
  await expect(code.locator(".tok-comment")).toHaveText("// Two sum in one pass");
  const [keywordColour, plainColour] = await Promise.all([
    keyword.evaluate((el) => getComputedStyle(el).color),
    code
      .locator(".code-line__text")
      .nth(1)
      .evaluate((el) => getComputedStyle(el).color),
  ]);
  expect(keywordColour).not.toBe(plainColour);
  await expect(code.locator(".code-line__number")).toHaveText(
    Array.from({ length: 10 }, (_, i) => String(i + 1)),
  );
});

test("reading aloud speaks the chunks in order and mutes forwarding while it plays", async ({
  page,
}) => {
  // Stand-in voices and engine: the page's own chunking and sequencing are what is tested.
  await page.addInitScript(() => {
    const voices = [
      { name: "Google Deutsch", lang: "de-DE", voiceURI: "de", localService: true, default: false },
      {
        name: "Microsoft Zira - English (United States)",
        lang: "en-US",
        voiceURI: "zira",
        localService: true,
        default: true,
      },
      {
        name: "Microsoft Mark - English (United States)",
        lang: "en-US",
        voiceURI: "mark",
        localService: true,
        default: false,
      },
    ];
    class Utterance {
      rate = 1;
      lang = "";
      voice: unknown = null;
      onend: (() => void) | null = null;
      onerror: (() => void) | null = null;
      constructor(public text: string) {}
    }
    const spoken: Utterance[] = [];
    const engine = {
      spoken,
      speak: (u: Utterance) => spoken.push(u),
      cancel: () => {},
      pause: () => {},
      resume: () => {},
      getVoices: () => voices,
      addEventListener: () => {},
      removeEventListener: () => {},
      finishLatest: () => spoken[spoken.length - 1]?.onend?.(),
    };
    Object.defineProperty(window, "speechSynthesis", { value: engine, configurable: true });
    Object.defineProperty(window, "SpeechSynthesisUtterance", {
      value: Utterance,
      configurable: true,
    });
  });
  await openCard(page, "behavioral");

  const expected = chunkText(
    spokenForm(
      readableText(BEHAVIORAL_ANSWER.direct_answer ?? "", BEHAVIORAL_ANSWER.talking_points ?? []),
    ),
  );
  expect(expected.length).toBeGreaterThan(1);

  await page.getByRole("button", { name: "Read aloud" }).click();
  await expect(page.getByText("Playing on your speakers. Mirel isn’t listening")).toBeVisible();
  await expect(page.getByRole("button", { name: "Reading" })).toBeVisible();
  await expect(page.getByRole("combobox", { name: "Voice" })).toHaveValue("zira");

  type Engine = { spoken: { text: string; rate: number }[]; finishLatest: () => void };
  for (let i = 0; i < expected.length; i++) {
    expect(await page.evaluate(() => window.__answerCard?.isReadingAloud())).toBe(true);
    await page.evaluate(() => {
      (window.speechSynthesis as unknown as Engine).finishLatest();
    });
  }
  const spoken = await page.evaluate(() =>
    (window.speechSynthesis as unknown as Engine).spoken.map((u) => u.text),
  );
  expect(spoken).toEqual(expected);
  await expect(page.getByRole("button", { name: "Read aloud" })).toBeVisible();
  expect(await page.evaluate(() => window.__answerCard?.isReadingAloud())).toBe(false);
});

for (const size of WINDOW_SIZES) {
  test(`the card reads well at ${size.width}×${size.height}`, async ({ page }) => {
    await page.setViewportSize(size);
    await openCard(page, "behavioral");
    await expect(page.getByRole("button", { name: /payments migration/ })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    await expect(page.getByText("Talking for 2:02: land your point and stop")).toBeVisible();
    await expectNoSidewaysSpill(page, "behavioral answer", ".code-block__code");
    await page.screenshot({
      path: test.info().outputPath(`behavioral-${size.width}x${size.height}.png`),
    });
    await page.goto(`${webUrl()}/tests/e2e/pages/answer-card.html?scenario=behavioral&theme=dark`);
    await page.getByRole("button", { name: "Example from your background available" }).click();
    await page.getByRole("button", { name: "Not a good answer" }).click();
    await expect(page.getByRole("dialog", { name: "What was off?" })).toBeVisible();
    await expectNoSidewaysSpill(page, "rating reasons", ".code-block__code");
    await page.screenshot({
      path: test.info().outputPath(`behavioral-dark-${size.width}x${size.height}.png`),
    });

    await openCard(page, "coding");
    await expectNoSidewaysSpill(page, "coding answer", ".code-block__code");
    await page.locator(".code-view").scrollIntoViewIfNeeded();
    await page.screenshot({
      path: test.info().outputPath(`coding-${size.width}x${size.height}.png`),
    });
    await page.getByRole("tab", { name: "30s Spoken Walkthrough" }).click();
    await expect(page.getByText("Before typing")).toBeVisible();
    await page.screenshot({
      path: test.info().outputPath(`walkthrough-${size.width}x${size.height}.png`),
    });
  });
}
