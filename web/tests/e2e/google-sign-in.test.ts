import { serveBrowserSignIn } from "./browserSignIn";
import { expect, test } from "./fixtures";

// The answer waits for a whole round trip: a second tab starts and loads the service's page, the
// service checks the password and redirects to the listener, and the page exchanges the code.
const ROUND_TRIP = { timeout: 30_000 };

test.describe("browser sign-in", () => {
  test("finishing in the browser signs the app in", async ({ page, openApp, account }) => {
    await serveBrowserSignIn(page, async (tab) => {
      await tab.getByLabel("Email").fill(account.email);
      await tab.getByLabel("Password").fill(account.password);
      await tab.getByRole("button", { name: "Continue" }).click();
    });
    await openApp();
    await page.getByRole("button", { name: "Continue with Google" }).click();
    await expect(page.getByRole("heading", { name: /, Ada$/ })).toBeVisible(ROUND_TRIP);
  });

  test("cancelling in the browser returns with a message", async ({ page, openApp }) => {
    await serveBrowserSignIn(page, async (tab) => {
      await tab.getByRole("button", { name: "Cancel" }).click();
    });
    await openApp();
    await page.getByRole("button", { name: "Continue with Google" }).click();
    await expect(page.getByRole("alert")).toHaveText(
      "Google sign-in didn't finish. Try again, or use your email.",
      ROUND_TRIP,
    );
    await expect(page.getByRole("button", { name: "Continue with Google" })).toBeEnabled();
  });
});
