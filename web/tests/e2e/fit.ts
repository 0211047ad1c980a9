// The compact panel's and the expanded window's sizes, and the check every screen passes in
// them: nothing spills sideways, and a screenshot is kept for review.
import { expect, test, type Page } from "@playwright/test";

export const WINDOW_SIZES = [
  { width: 380, height: 520 },
  { width: 920, height: 680 },
];

/** Fails when an element reaches past the window's right edge (those inside `scrolls` may). */
export async function expectNoSidewaysSpill(page: Page, name: string, scrolls?: string) {
  const { width, height } = page.viewportSize()!;
  const spill = await page.evaluate(
    (inside) =>
      [...document.querySelectorAll<HTMLElement>("body *")]
        .filter((el) => el.getBoundingClientRect().right > window.innerWidth + 1)
        .filter((el) => !(inside && el.closest(inside)))
        .map((el) => `${el.tagName.toLowerCase()}.${el.className}`)
        .slice(0, 5),
    scrolls ?? null,
  );
  expect(spill, `${name} spills sideways at ${width}×${height}`).toEqual([]);
}

/** No sideways spill, then a screenshot named after the screen and the size. */
export async function checkFits(page: Page, name: string): Promise<void> {
  await expectNoSidewaysSpill(page, name);
  const { width, height } = page.viewportSize()!;
  await page.screenshot({ path: test.info().outputPath(`${name}-${width}x${height}.png`) });
}
