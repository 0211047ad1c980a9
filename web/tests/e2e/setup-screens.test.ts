// The setup screen in the compact panel and the expanded window, light and dark: nothing spills
// sideways, Start stays reachable, and screenshots are kept for review.
import type { Page } from "@playwright/test";
import { expect, scriptHost, signInWithPassword, test } from "./fixtures";
import { checkFits, WINDOW_SIZES } from "./fit";

/** Scrolls the screen's own scrolling area (not the window) to a heading. */
async function scrollToHeading(page: Page, name: string): Promise<void> {
  await page.getByRole("heading", { name }).evaluate((heading) => {
    const area = heading.closest(".app-body")!;
    area.scrollTop += heading.getBoundingClientRect().top - area.getBoundingClientRect().top - 16;
  });
}

for (const size of WINDOW_SIZES) {
  test(`setup screen fits ${size.width}×${size.height}, light and dark`, async ({
    page,
    openApp,
    account,
    service,
  }) => {
    const token = await service.signIn(account);
    await service.post(
      "/v1/documents/text",
      { kind: "resume", title: "Ada — resume", text: "Analyst of engines for ten years." },
      token,
    );
    await service.post(
      "/v1/documents/text",
      { kind: "notes", title: "Stories", text: "The time the engine would not compute." },
      token,
    );
    await page.setViewportSize(size);
    await scriptHost(page, {
      list_audio_devices: {
        value: [{ id: "mic", name: "Microphone (USB Headset)", isDefault: true }],
      },
      list_output_devices: {
        value: [{ id: "spk", name: "Speakers (HDA)", isDefault: true, isCommunications: true }],
      },
      list_audio_apps: { value: [] },
      audio_levels: { value: { apps: [], outputs: [], default_output: 0, communications: 0 } },
      app_icon: { value: null },
    });
    await openApp();
    await signInWithPassword(page, account);
    await page.getByRole("button", { name: /^Interview/ }).click();
    await expect(page.getByRole("checkbox", { name: "Use Ada — resume" })).toBeChecked();
    await expect(page.getByRole("region", { name: "Ready check" })).toContainText("Ready · ");
    await expect(page.getByRole("button", { name: "Start Session" })).toBeInViewport();
    const nav = page.getByRole("navigation", { name: "Setup steps" });
    if (size.width >= 820) {
      await expect(nav).toContainText("USB Headset + Default output");
      await expect(nav).toContainText("1 picked");
      // A click on a step brings it into view.
      await nav.getByRole("button", { name: /Answers/ }).click();
      await expect(
        page.getByRole("heading", { name: "How should Mirel answer?" }),
      ).toBeInViewport();
      // The step most in view is the highlighted one.
      await expect(nav.getByRole("button", { name: /Answers/ })).toHaveAttribute(
        "aria-current",
        "step",
      );
      await nav.getByRole("button", { name: /Session/ }).click();
      await expect(page.getByRole("heading", { name: "What kind of session?" })).toBeInViewport();
    } else {
      await expect(nav).toBeHidden();
    }
    await checkFits(page, "setup-light");
    await page.evaluate(() => document.documentElement.classList.add("dark"));
    await checkFits(page, "setup-dark");
    await scrollToHeading(page, "What should answers draw on?");
    await checkFits(page, "setup-documents-dark");

    // A salary negotiation cannot start without the offer (two characters at least).
    await page.getByRole("radio", { name: /^Mock interview/ }).check();
    await page.getByLabel("Focus").selectOption("negotiation");
    await page.getByLabel("The offer", { exact: true }).fill("$");
    await expect(page.getByText("Add the offer you were given first")).toBeVisible();
    await expect(page.getByRole("button", { name: "Start Session" })).toBeDisabled();
    await scrollToHeading(page, "What kind of session?");
    await page.getByLabel("Focus").scrollIntoViewIfNeeded();
    await checkFits(page, "setup-negotiation-dark");
    await page.getByLabel("The offer", { exact: true }).fill("$150k base");
    await expect(page.getByRole("button", { name: "Start Session" })).toBeEnabled();
  });
}
