import { describe, expect, it } from "vitest";
import type { DocumentRecord } from "../api";
import {
  defaultSelection,
  existingPicked,
  interviewSelection,
  sortDocuments,
  tickDisabled,
  toggleDocument,
} from "./documentSelection";

const doc = (id: string, kind: string, day: number, status = "ready"): DocumentRecord => ({
  id,
  kind,
  status,
  title: id,
  created_at: `2026-12-${String(day).padStart(2, "0")}T10:00:00Z`,
});

const docs = [
  doc("notes", "notes", 9),
  doc("old-cv", "resume", 1),
  doc("post-a", "job_description", 3),
  doc("new-cv", "resume", 5),
  doc("post-b", "job_description", 8),
  doc("broken-cv", "resume", 10, "failed"),
  doc("reading-post", "job_description", 11, "processing"),
  doc("other", "other", 12),
];

const many = (n: number) => Array.from({ length: n }, (_, i) => doc(`d${i}`, "notes", 1));

describe("documents step", () => {
  it("lists resumes, job descriptions, notes, other; newest first within a kind", () => {
    expect(sortDocuments(docs).map((d) => d.id)).toEqual([
      "broken-cv",
      "new-cv",
      "old-cv",
      "reading-post",
      "post-b",
      "post-a",
      "notes",
      "other",
    ]);
  });

  it.each([
    [
      "ready resumes and posts, newest of each first",
      docs,
      ["new-cv", "post-b", "old-cv", "post-a"],
    ],
    ["no resume", [doc("p", "job_description", 1), doc("n", "notes", 2)], ["p"]],
    ["nothing ready", [doc("c", "resume", 1, "processing")], []],
    [
      "at most 20",
      Array.from({ length: 25 }, (_, i) => doc(`cv${i}`, "resume", 1 + (i % 9))),
      expect.any(Array),
    ],
  ])("picks by default: %s", (_name, list, expected) => {
    const picked = defaultSelection(list as DocumentRecord[]);
    expect(picked).toEqual(expected);
    expect(picked.length).toBeLessThanOrEqual(20);
  });

  it.each([
    ["ticks a ready one", [], doc("a", "resume", 1), true, ["a"]],
    ["never a document being read", [], doc("a", "resume", 1, "processing"), true, []],
    ["never a failed one", [], doc("a", "resume", 1, "failed"), true, []],
    ["unticks", ["a", "b"], doc("a", "resume", 1), false, ["b"]],
    [
      "not a 21st",
      many(20).map((d) => d.id),
      doc("x", "resume", 1),
      true,
      many(20).map((d) => d.id),
    ],
    ["not twice", ["a"], doc("a", "resume", 1), true, ["a"]],
  ])("%s", (_name, picked, target, on, expected) => {
    expect(toggleDocument(picked, target, on)).toEqual(expected);
  });

  it("disables unticked boxes at 20, and boxes of documents that aren't ready", () => {
    const twenty = many(20).map((d) => d.id);
    expect(tickDisabled(twenty, doc("x", "resume", 1))).toBe(true);
    expect(tickDisabled(twenty, doc("d3", "notes", 1))).toBe(false);
    expect(tickDisabled([], doc("x", "resume", 1, "processing"))).toBe(true);
    expect(tickDisabled([], doc("x", "resume", 1))).toBe(false);
  });

  it("keeps only picked documents that still exist, at most 20", () => {
    expect(existingPicked(["gone", "new-cv", "post-a"], docs)).toEqual(["new-cv", "post-a"]);
    const list = many(25);
    expect(
      existingPicked(
        list.map((d) => d.id),
        list,
      ),
    ).toHaveLength(20);
  });

  it("adds the ready resumes to an interview's documents unless it brings one", () => {
    expect(interviewSelection(["post-x"], false, docs)).toEqual(["post-x", "new-cv", "old-cv"]);
    expect(interviewSelection(["post-x", "old-cv"], true, docs)).toEqual(["post-x", "old-cv"]);
  });
});
