import { expect, signInWithPassword, test } from "./fixtures";

test("sign out everywhere asks first, then revokes every token", async ({
  page,
  openApp,
  account,
  service,
}) => {
  const otherDevice = await service.signIn(account);
  await openApp();
  await signInWithPassword(page, account);
  await page
    .getByRole("navigation", { name: "Main" })
    .getByRole("button", { name: "Settings" })
    .click();

  await page.getByRole("button", { name: "Sign out everywhere" }).click();
  const dialog = page.getByRole("dialog", { name: "Sign out everywhere?" });
  await expect(dialog).toContainText("Every device signed in to this account");
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();
  await expect(page.getByRole("heading", { name: "Account" })).toBeVisible();

  await page.getByRole("button", { name: "Sign out everywhere" }).click();
  await dialog.getByRole("button", { name: "Sign out everywhere" }).click();
  await expect(page.getByRole("heading", { name: "Welcome back" })).toBeVisible();
  const me = await fetch(`${service.url}/v1/auth/me`, {
    headers: { Authorization: `Bearer ${otherDevice}` },
  });
  expect(me.status).toBe(401);
});

test("the server form refuses unsafe addresses and switches servers", async ({
  page,
  openApp,
  service,
}) => {
  await openApp();
  await expect(page.getByText("Using a custom server.")).toBeVisible();
  await page.getByRole("button", { name: "Server settings" }).click();
  const address = page.getByLabel("Server address");
  await expect(address).toHaveValue(service.url);

  await address.fill("http://mirel.example.org");
  await expect(
    page.getByText("Remote servers must use https:// — your password would be sent unencrypted."),
  ).toBeVisible();
  await expect(page.getByRole("button", { name: "Save" })).toBeDisabled();
  await address.fill("https://admin:pw@mirel.example.org");
  await expect(page.getByText("Don't put credentials in the URL.")).toBeVisible();

  await address.fill("https://mirel.example.org/");
  const reloaded = page.waitForEvent("load");
  await page.getByRole("button", { name: "Save" }).click();
  await reloaded;
  await expect
    .poll(() => page.evaluate(() => localStorage.getItem("mirel.apiUrl")))
    .toBe("https://mirel.example.org");
  await expect(page.getByRole("heading", { name: "Welcome back" })).toBeVisible();

  await page.getByRole("button", { name: "Server settings" }).click();
  const reloadedAgain = page.waitForEvent("load");
  await page.getByRole("button", { name: "Use the standard Mirel server" }).click();
  await reloadedAgain;
  await expect.poll(() => page.evaluate(() => localStorage.getItem("mirel.apiUrl"))).toBeNull();
  await expect(page.getByRole("heading", { name: "Welcome back" })).toBeVisible();
  // On the standard server the link stays hidden until Ctrl+Shift+S.
  await expect(page.getByRole("button", { name: "Server settings" })).toBeHidden();
  await page.keyboard.press("Control+Shift+S");
  await expect(page.getByLabel("Server address")).toBeFocused();
});
