import { LocalService } from "./service";
import { expect, scriptHost, test, useService, webUrl } from "./fixtures";

test("a stored token while the service is down shows home without a user, then recovers", async ({
  page,
}) => {
  // A service of its own: this test stops and restarts it.
  const service = new LocalService();
  try {
    await service.start();
    const account = {
      email: "offline@example.com",
      password: "correct horse battery",
      name: "Grace Hopper",
    };
    await service.addUser(account);
    const token = await service.signIn(account);
    await service.stop();

    await scriptHost(page, { load_token: { value: token } });
    await useService(page, service.url);
    await page.clock.install();
    await page.goto(webUrl());

    await expect(
      page.getByRole("heading", { name: /^Good (morning|afternoon|evening)$/ }),
    ).toBeVisible();
    await expect(
      page.getByText("Mirel can't reach your account right now.", { exact: false }),
    ).toBeVisible();
    await page.getByRole("button", { name: "Settings" }).click();
    await expect(
      page.getByText("Mirel can't reach your account right now. Check your internet connection."),
    ).toBeVisible();

    await service.start();
    // The shell asks again every 30 s while no user is known.
    await page.clock.runFor(30_000);
    await expect(page.getByRole("heading", { name: "Account" })).toBeVisible();
    await expect(page.getByText("offline@example.com")).toBeVisible();
  } finally {
    await service.dispose();
  }
});
