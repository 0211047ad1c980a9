import { describe, expect, it } from "vitest";
import { tokenExpiryMs } from "./token";

const part = (value: unknown) =>
  btoa(JSON.stringify(value)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");

describe("tokenExpiryMs", () => {
  it.each([
    ["numeric exp", `h.${part({ exp: 1_800_000_000, sub: "ü?>" })}.s`, 1_800_000_000_000],
    ["string exp", `h.${part({ exp: "1800000000" })}.s`, null],
    ["no exp", `h.${part({ sub: "x" })}.s`, null],
    ["not json", "h.bm90IGpzb24.s", null],
    ["one part", "opaque-token", null],
    ["empty", "", null],
  ])("%s", (_name, token, expected) => {
    expect(tokenExpiryMs(token)).toBe(expected);
  });
});
