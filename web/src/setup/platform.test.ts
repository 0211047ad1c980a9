import { afterEach, describe, expect, it } from "vitest";
import { browserHost } from "../bridge";
import { hostCapturesSystemAudio } from "./platform";

describe("which hosts hear the other party", () => {
  afterEach(() => {
    browserHost().platform = "linux";
  });

  it.each([
    ["windows", true],
    ["linux", true],
    ["macos", false],
    [null, false],
  ])("%s → %s", (platform, expected) => {
    expect(hostCapturesSystemAudio(platform)).toBe(expected);
  });

  it("asks the host, not the browser's user agent", () => {
    browserHost().platform = "macos";
    expect(hostCapturesSystemAudio()).toBe(false);
    browserHost().platform = "linux";
    expect(hostCapturesSystemAudio()).toBe(true);
  });
});
