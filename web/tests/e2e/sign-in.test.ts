import { expect, signInWithPassword, test } from "./fixtures";
import { totpCode } from "./totp";

test.describe("sign-in", () => {
  test("with a password, then sign out from the account menu", async ({
    page,
    openApp,
    account,
  }) => {
    await openApp();
    await expect(page.getByRole("heading", { name: "Welcome back" })).toBeVisible();
    await signInWithPassword(page, account);
    await expect(page.getByRole("heading", { name: /, Ada$/ })).toBeVisible();
    await expect(page.getByRole("navigation", { name: "Main" })).toBeVisible();

    await page.getByRole("button", { name: "Account" }).click();
    await page.getByRole("menuitem", { name: "Sign out" }).click();
    await expect(page.getByRole("heading", { name: "Welcome back" })).toBeVisible();

    // The token is gone: a reload starts at the sign-in screen again.
    await page.reload();
    await expect(page.getByRole("heading", { name: "Welcome back" })).toBeVisible();
  });

  test("a wrong password shows the service's message", async ({ page, openApp, account }) => {
    await openApp();
    await signInWithPassword(page, { ...account, password: "not the password" });
    await expect(page.getByRole("alert")).toHaveText("Wrong email or password.");
    await expect(page.getByRole("button", { name: "Sign in", exact: true })).toBeEnabled();
  });

  test("with a second factor", async ({ page, openApp, account, service }) => {
    const secret = await service.enableTwoFactor(account);
    await openApp();
    await signInWithPassword(page, account);
    const code = page.getByLabel("Code from your authenticator app");
    await expect(code).toBeVisible();
    await expect(page.getByText("Lost your phone? Use one of your recovery codes.")).toBeVisible();
    const verify = page.getByRole("button", { name: "Verify and sign in" });
    await code.fill("12345");
    await expect(verify).toBeDisabled();
    await code.fill(totpCode(secret, Date.now()));
    await verify.click();
    await expect(page.getByRole("heading", { name: /, Ada$/ })).toBeVisible();
  });

  test("a stored token signs in at start; reload keeps the user", async ({
    page,
    openApp,
    account,
  }) => {
    await openApp();
    await signInWithPassword(page, account);
    await expect(page.getByRole("heading", { name: /, Ada$/ })).toBeVisible();
    await page.reload();
    await expect(page.getByRole("heading", { name: /, Ada$/ })).toBeVisible();
  });
});
