import { describe, expect, it } from "vitest";
import { durationText, signInExpiryWarning } from "./signInExpiry";

const MIN = 60_000;

describe("durationText", () => {
  it.each([
    [10_000, "1 minute"],
    [89_999, "1 minute"],
    [90_000, "2 minutes"],
    [59 * MIN, "59 minutes"],
    [60 * MIN, "about 1 hour"],
    [89 * MIN, "about 1 hour"],
    [90 * MIN, "about 2 hours"],
    [47 * 60 * MIN, "about 47 hours"],
    [48 * 60 * MIN, "about 2 days"],
  ])("%i ms → %j", (ms, text) => {
    expect(durationText(ms)).toBe(text);
  });
});

describe("signInExpiryWarning", () => {
  const now = 1_000_000_000;
  it.each([
    ["unknown expiry", null, null],
    ["expired", now - 1, "Your sign-in has expired. Sign in again to start a session."],
    [
      "within the longest session",
      now + 120 * MIN,
      "Your sign-in expires in about 2 hours, maybe during this session. Sign in again now so nothing interrupts it.",
    ],
    [
      "just inside the margin",
      now + 270 * MIN - 1,
      "Your sign-in expires in about 5 hours, maybe during this session. Sign in again now so nothing interrupts it.",
    ],
    ["far enough ahead", now + 270 * MIN, null],
  ])("%s", (_name, expiry, warning) => {
    expect(signInExpiryWarning(expiry, now)).toBe(warning);
  });
});
