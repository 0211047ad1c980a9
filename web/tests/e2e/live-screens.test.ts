// The setup screen and the live view in the compact panel and the expanded window: nothing
// spills sideways, Start and the controls stay reachable, and screenshots are kept for review.
import { expect, signInWithPassword, test } from "./fixtures";
import { scriptCaptureHost, sendFrames } from "./captureHost";
import { checkFits, WINDOW_SIZES } from "./fit";

const APPS = [
  { pid: 4100, exe: "zoom", name: "Zoom", active: true },
  { pid: 4200, exe: "firefox-esr", name: "Firefox", active: false },
];

for (const size of WINDOW_SIZES) {
  test(`setup and live view fit ${size.width}×${size.height}`, async ({
    page,
    openApp,
    account,
  }) => {
    await page.setViewportSize(size);
    await scriptCaptureHost(page, APPS);
    await openApp();
    await signInWithPassword(page, account);
    await page.getByRole("button", { name: /^Interview/ }).click();

    // With no choice made yet, the active meeting app is taken.
    await expect(page.getByRole("radio", { name: /^Zoom/ })).toBeChecked();
    await expect(page.getByText("Only this app is heard", { exact: false })).toBeVisible();
    await expect(page.getByRole("button", { name: "Start Session" })).toBeInViewport();
    await checkFits(page, "setup");
    await page.getByText("Just one app (recommended)").scrollIntoViewIfNeeded();
    await checkFits(page, "setup-audio");

    await page.getByRole("button", { name: "Start Session" }).click();
    await expect(page.getByRole("button", { name: "Play" })).toBeVisible();
    // The expanded panel is the one sized for the larger window.
    if (size.width >= 768) await page.getByRole("button", { name: "Expand" }).click();
    await page.getByRole("combobox", { name: "Replay speed" }).selectOption("10");
    await page.getByRole("button", { name: "Play" }).click();
    await sendFrames(page, 0, 5);
    // The replay takes its time to reach the first answer, even at speed 10.
    await expect(page.getByRole("article", { name: "Answer" })).toBeVisible({ timeout: 30_000 });
    const transcriptLine = page
      .getByRole("region", { name: "Transcript" })
      .getByRole("listitem")
      .first();
    // The compact panel leaves the transcript to the expanded one.
    if (size.width >= 768) await expect(transcriptLine).toBeVisible();
    else await expect(transcriptLine).toBeHidden();
    await expect(page.getByRole("button", { name: "End", exact: true })).toBeInViewport();
    await checkFits(page, "live");
  });
}
