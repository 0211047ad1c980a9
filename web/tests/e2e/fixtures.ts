// Test fixtures: the page points at a real local service; accounts are created per test.
import { test as base, expect } from "@playwright/test";
import type { Page } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { LocalService } from "./service";
import type { Account } from "./service";

export { expect };
export type { Account };

interface TestFixtures {
  /** A fresh account on the worker's service. */
  account: Account;
  /** Opens the app signed out, pointed at the worker's service. */
  openApp: (page?: Page) => Promise<void>;
}

interface WorkerFixtures {
  service: LocalService;
}

export function webUrl(): string {
  const url = process.env.MIREL_E2E_WEB_URL;
  if (!url) throw new Error("MIREL_E2E_WEB_URL is not set: run through playwright.config.ts");
  return url;
}

/** Points the page at a service before any of its scripts run (once per tab: a reload keeps
 * whatever the app stored since). */
export async function useService(page: Page, serviceUrl: string): Promise<void> {
  await page.addInitScript((url) => {
    if (sessionStorage.getItem("e2e.apiUrlSet")) return;
    sessionStorage.setItem("e2e.apiUrlSet", "1");
    localStorage.setItem("mirel.apiUrl", url);
  }, serviceUrl);
}

/** Replaces host commands in the page's BrowserHost (the stand-in for the desktop host). */
export async function scriptHost(
  page: Page,
  answers: Record<string, { value?: unknown; error?: string }>,
): Promise<void> {
  await page.addInitScript((scripted) => {
    window.__MIREL_BROWSER_HOST_INIT__ = (host) => {
      for (const [cmd, answer] of Object.entries(scripted)) {
        host.handle(cmd, () => {
          if (answer.error !== undefined) throw answer.error;
          return answer.value ?? null;
        });
      }
    };
  }, answers);
}

export const test = base.extend<TestFixtures, WorkerFixtures>({
  service: [
    // Playwright reads fixture dependencies from the pattern; this one has none.
    // eslint-disable-next-line no-empty-pattern
    async ({}, provide) => {
      const service = new LocalService();
      await service.start();
      await provide(service);
      await service.dispose();
    },
    { scope: "worker" },
  ],
  account: async ({ service }, provide) => {
    const account = {
      email: `user-${randomUUID().slice(0, 8)}@example.com`,
      password: "correct horse battery",
      name: "Ada Lovelace",
    };
    await service.addUser(account);
    await provide(account);
  },
  openApp: async ({ page, service }, provide) => {
    await provide(async (target = page) => {
      await useService(target, service.url);
      await target.goto(webUrl());
    });
  },
});

export async function signInWithPassword(page: Page, account: Account): Promise<void> {
  await page.getByLabel("Email").fill(account.email);
  await page.getByLabel("Password", { exact: true }).fill(account.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
}
