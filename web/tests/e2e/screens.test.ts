// The main screens in the compact panel and the expanded window: nothing may spill sideways,
// the navigation must stay reachable, and a screenshot of each is kept for review.
import { expect, signInWithPassword, test } from "./fixtures";
import { checkFits, WINDOW_SIZES } from "./fit";

for (const size of WINDOW_SIZES) {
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
    await checkFits(page, "login");

    await signInWithPassword(page, account);
    await expect(page.getByRole("button", { name: "Acme — backend engineer" })).toBeVisible();
    await expect(page.getByRole("button", { name: "Account" })).toBeInViewport();
    await checkFits(page, "home");

    await page
      .getByRole("navigation", { name: "Main" })
      .getByRole("button", { name: "Settings" })
      .click();
    await expect(page.getByRole("heading", { name: "Account" })).toBeVisible();
    await checkFits(page, "settings");
  });
}
