// The main screens in the compact panel and the expanded window: nothing may spill sideways,
// the navigation must stay reachable, and a screenshot of each is kept for review.
import type { Page } from "@playwright/test";
import { expect, signInWithPassword, test } from "./fixtures";

const SIZES = [
  { width: 380, height: 520 },
  { width: 920, height: 680 },
];

async function check(page: Page, name: string): Promise<void> {
  const { width, height } = page.viewportSize()!;
  const overflow = await page.evaluate(() => {
    const wide = [...document.querySelectorAll<HTMLElement>("body *")].filter(
      (el) => el.getBoundingClientRect().right > window.innerWidth + 1,
    );
    return wide.map((el) => `${el.tagName.toLowerCase()}.${el.className}`).slice(0, 5);
  });
  expect(overflow, `${name} spills sideways at ${width}×${height}`).toEqual([]);
  await page.screenshot({ path: test.info().outputPath(`${name}-${width}x${height}.png`) });
}

for (const size of SIZES) {
  test(`login, home and settings fit ${size.width}×${size.height}`, async ({
    page,
    openApp,
    account,
    service,
  }) => {
    const token = await service.signIn(account);
    await service.post(
      "/v1/sessions",
      { type: "interview", title: "Acme — backend engineer" },
      token,
    );
    await service.post("/v1/sessions", { type: "meeting", role: "Weekly sync" }, token);
    await page.setViewportSize(size);
    await openApp();

    await expect(page.getByRole("heading", { name: "Welcome back" })).toBeVisible();
    await check(page, "login");

    await signInWithPassword(page, account);
    await expect(page.getByRole("button", { name: "Acme — backend engineer" })).toBeVisible();
    await expect(page.getByRole("button", { name: "Account" })).toBeInViewport();
    await check(page, "home");

    await page
      .getByRole("navigation", { name: "Main" })
      .getByRole("button", { name: "Settings" })
      .click();
    await expect(page.getByRole("heading", { name: "Account" })).toBeVisible();
    await check(page, "settings");
  });
}
