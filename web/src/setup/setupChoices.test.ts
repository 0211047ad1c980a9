import { describe, expect, it } from "vitest";
import type { TrackedApplication, Workspace } from "../api";
import { LocalSettingsStore } from "../bridge/settingsStore";
import {
  answerLanguageOptions,
  offeredLanguages,
  rememberedAnswerLanguage,
  rememberedLiveLanguage,
} from "./languages";
import { MOCK_DEFAULT_CHOICES, offerMissing, type Focus } from "./mockOptions";
import { fullMotion } from "./motion";
import { differsFrom, workspaceLabel, type SetupChoices } from "./savedSetups";
import { upcomingInterviews, upcomingWhen } from "./upcomingInterviews";

describe("languages", () => {
  it.each([
    [undefined, ["en"]],
    [[], ["en"]],
    [["en"], ["en"]],
    [
      ["de", "xx", "auto", "en"],
      ["en", "auto", "de"],
    ],
  ])("offers %j as %j", (live, codes) => {
    expect(offeredLanguages(live).map((l) => l.code)).toEqual(codes);
  });

  it.each([
    ["en", "Same as the interview (English)", ["", "de"]],
    ["auto", "Same as each question", ["", "en", "de"]],
    ["de", "Same as the interview (German)", ["", "en"]],
  ])("answer choices for %s", (interview, same, codes) => {
    const options = answerLanguageOptions(interview, offeredLanguages(["en", "auto", "de"]));
    expect(options[0]!.label).toBe(same);
    expect(options.map((o) => o.code)).toEqual(codes);
  });

  it("forgets a remembered language that is no longer offered", () => {
    const store = new LocalSettingsStore(() => undefined);
    store.setItem("mirel.liveLanguage", "fr");
    store.setItem("mirel.answerLanguage", "fr");
    const offered = offeredLanguages(["en", "de"]);
    expect(rememberedLiveLanguage(store, offered)).toBe("en");
    expect(rememberedAnswerLanguage(store, "en", offered)).toBe("");
    store.setItem("mirel.answerLanguage", "de");
    expect(rememberedAnswerLanguage(store, "en", offered)).toBe("de");
  });
});

describe("saved setups", () => {
  const saved: Workspace = {
    id: "w",
    name: "Acme",
    company: null,
    role: "SRE",
    session_type: "interview",
    language: "en",
    answer_language: null,
    length: "auto",
    style: "natural",
    auto_answer: true,
    notes: null,
    document_ids: ["a", "b"],
    session_count: 0,
  };
  const same: SetupChoices = {
    company: null,
    role: "SRE",
    session_type: "interview",
    language: "en",
    answer_language: null,
    length: "auto",
    style: "natural",
    auto_answer: true,
    notes: null,
    document_ids: ["b", "a"],
  };

  it.each([
    ["nothing (documents in another order)", {}, false],
    ["the style", { style: "story" }, true],
    ["automatic answering", { auto_answer: false }, true],
    ["a document", { document_ids: ["a"] }, true],
    ["the instructions", { notes: "Be brief." }, true],
  ])("changing %s enables Update: %s", (_name, patch, differs) => {
    expect(differsFrom(saved, { ...same, ...patch })).toBe(differs);
  });

  it.each([
    [0, "Acme"],
    [1, "Acme · 1 session"],
    [4, "Acme · 4 sessions"],
  ])("labels a setup used %i times", (count, label) => {
    expect(workspaceLabel({ ...saved, session_count: count })).toBe(label);
  });
});

describe("upcoming interviews", () => {
  const now = new Date(2026, 11, 14, 12, 0);
  const app = (
    id: string,
    status: string,
    at: Date | null,
    changed = "2026-12-01",
  ): TrackedApplication => ({
    id,
    company: id,
    title: "Engineer",
    status,
    status_changed_at: changed,
    next_round: at ? { id: `${id}-r`, label: "Onsite", starts_at: at.toISOString() } : null,
  });

  it("shows dated rounds in the next 14 days first, then undated ones, at most 5", () => {
    const items = [
      app("later", "interviewing", new Date(2026, 11, 20, 9)),
      app("undated-old", "interviewing", null, "2026-11-01"),
      app("soon", "interviewing", new Date(2026, 11, 14, 8)),
      app("too-far", "interviewing", new Date(2026, 11, 30, 9)),
      app("past", "interviewing", new Date(2026, 11, 13, 9)),
      app("applied", "applied", new Date(2026, 11, 15, 9)),
      app("undated-new", "interviewing", null, "2026-12-10"),
      app("undated-3", "interviewing", null, "2026-10-01"),
      app("undated-4", "interviewing", null, "2026-09-01"),
    ];
    expect(upcomingInterviews(items, now).map((i) => i.id)).toEqual([
      "soon",
      "later",
      "undated-new",
      "undated-old",
      "undated-3",
    ]);
  });

  it("says when there is no date yet", () => {
    expect(upcomingWhen(app("x", "interviewing", null))).toBe("Interviewing · no date yet");
    expect(upcomingWhen(app("x", "interviewing", now))).toMatch(/Onsite$/);
  });
});

describe("a mock negotiation", () => {
  it.each([
    ["mock", "negotiation", "", true],
    ["mock", "negotiation", " a ", true],
    ["mock", "negotiation", "$1", false],
    ["mock", "mixed", "", false],
    ["interview", "negotiation", "", false],
  ])("%s with focus %s and offer %j lacks its offer: %s", (type, focus, offer, missing) => {
    const mock = { ...MOCK_DEFAULT_CHOICES, focus: focus as Focus, offer };
    expect(offerMissing(type, mock)).toBe(missing);
  });
});

describe("motion", () => {
  it.each([
    [null, false, true],
    [null, true, false],
    [{ motion: "full" }, false, true],
    [{ motion: "full" }, true, false],
    [{ motion: "reduced" }, false, false],
    [{ motion: "off" }, false, false],
  ])("design %j with the system reducing %s: full %s", (design, reduced, full) => {
    const store = new LocalSettingsStore(() => undefined);
    if (design) store.setItem("mirel.design", JSON.stringify(design));
    expect(fullMotion(store, reduced)).toBe(full);
  });
});
