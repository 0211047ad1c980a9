import { describe, expect, it, vi } from "vitest";
import { applyGlass, applyTheme, effectiveMotion, steppedOpacity } from "./appearance";

describe("the see-through look", () => {
  it.each([
    [0.35, -0.1, 0.3],
    [0.3, -0.1, 0.3],
    [0.95, 0.1, 1],
    [0.7, -0.1, 0.6],
    [0.6, 0.1, 0.7],
  ])("%s stepped by %s is %s", (from, delta, to) => {
    expect(steppedOpacity(from, delta)).toBe(to);
  });

  it.each([
    [{ opacity: 1, blur: false }, [], false],
    [{ opacity: 1, blur: true }, ["glass"], true],
    [{ opacity: 0.8, blur: false }, ["glass"], false],
    [{ opacity: 0.5, blur: false }, ["glass", "glass-low"], false],
  ])("%o sets %o", (glass, classes, blur) => {
    const root = document.createElement("html");
    const setBlur = vi.fn(async () => undefined);
    applyGlass(glass, { setBlur } as never, root);
    expect([...root.classList].sort()).toEqual(classes);
    expect(root.style.getPropertyValue("--glass")).toBe(String(glass.opacity));
    expect(setBlur).toHaveBeenCalledWith(blur);
  });
});

describe("theme and motion", () => {
  it.each([
    ["light", false, false],
    ["dark", false, true],
    ["system", false, false],
    ["system", true, true],
  ] as const)("%s with the system dark %s", (theme, systemDark, dark) => {
    window.matchMedia = ((query: string) => ({
      matches: systemDark && query.includes("dark"),
    })) as never;
    const root = document.createElement("html");
    applyTheme(theme, root);
    expect(root.classList.contains("dark")).toBe(dark);
  });

  it.each([
    [null, false, false, "full"],
    [null, true, false, "reduced"],
    [null, false, true, "reduced"],
    ["full", true, false, "reduced"],
    ["off", true, false, "off"],
    ["reduced", false, false, "reduced"],
  ] as const)(
    "chosen %s, reduced motion %s, less data %s → %s",
    (chosen, reducedMotion, lessData, motion) => {
      expect(effectiveMotion(chosen, { reducedMotion, lessData })).toBe(motion);
    },
  );
});
