import { describe, expect, it } from "vitest";
import { splitFillIns } from "./fillIns";

const fillIns = (text: string) =>
  splitFillIns(text)
    .filter((segment) => segment.kind === "fillIn")
    .map((segment) => segment.text);

describe("fill-ins", () => {
  it.each([
    ["I led a team of [team size] engineers", ["team size"]],
    ["We cut costs by [X%] at [Company]", ["X%", "Company"]],
    ["Say [your role, e.g. lead] first", ["your role, e.g. lead"]],
    ["It took [number of weeks] weeks and (see [my notes])", ["number of weeks", "my notes"]],
    ["[a < b when sorting by date]", ["a < b when sorting by date"]],
  ])("%s has fill-ins %j", (text, expected) => {
    expect(fillIns(text)).toEqual(expected);
  });

  it.each([
    ["index after a variable", "return arr[i] + nums[idx]"],
    ["a list of numbers", "for example [1, 2, 3]"],
    ["no letters", "the window [0] and [ - ]"],
    ["braces", "pass [ {a: 1} ]"],
    ["operator without spaces", "mask [a&b]"],
    ["operator without a long word", "check [i + j < n]"],
    ["literal list", `defaults [true, null, "x", 'y', 2.5]`],
    ["several code-like parts", "swap [left, right+1]"],
    ["after a closing bracket", "grid[0][col]"],
    ["after a closing parenthesis", "get()[key]"],
    ["too short", "a [x] b"],
    ["a line break inside", "a [team\nsize] b"],
    ["too long", `a [${"word ".repeat(40)}] b`],
  ])("%s stays plain", (_, text) => {
    expect(fillIns(text)).toEqual([]);
    expect(
      splitFillIns(text)
        .map((segment) => segment.text)
        .join(""),
    ).toBe(text);
  });

  it("keeps the surrounding text in order", () => {
    expect(splitFillIns("At [Company], I shipped it.")).toEqual([
      { kind: "text", text: "At " },
      { kind: "fillIn", text: "Company" },
      { kind: "text", text: ", I shipped it." },
    ]);
  });
});
