import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { localWhen } from "../src/jobs/session-context.js";
import { startService, type TestService } from "./helpers/service.js";

interface Item {
  id: string;
  company: string;
  title: string;
  status: string;
  next_round: { id: string; label: string; starts_at: string | null; revision: number } | null;
}

let svc: TestService;
beforeAll(async () => {
  svc = await startService();
});
afterAll(() => svc.close());

const tracker = async (token: string) =>
  (await svc.api<{ items: Item[] }>("/v1/jobs/tracker", { token })).body.items;
const context = (token: string, id: string, query = "?tz_offset=60") =>
  svc.api<Record<string, unknown>>(`/v1/jobs/tracker/${id}/session-context${query}`, {
    token,
    method: "POST",
  });

describe("job tracker", () => {
  it("starts a new account with sample applications, one of them with a dated round", async () => {
    const token = await svc.user();
    const items = await tracker(token);
    expect(items.map((i) => i.status)).toEqual(["interviewing", "interviewing", "applied"]);
    const dated = items.find((i) => i.next_round?.starts_at);
    expect(Date.parse(dated!.next_round!.starts_at!)).toBeGreaterThan(svc.clock.now);
    // Another account has its own tracker.
    const other = await tracker(await svc.user());
    expect(other.map((i) => i.id)).not.toContain(items[0]!.id);
  });

  it("loads an interview's context: the job post once as a document, the newest resume", async () => {
    const token = await svc.user();
    const [dated] = await tracker(token);
    const resume = await svc.api<{ id: string }>("/v1/documents/text", {
      token,
      body: { kind: "resume", text: "Ann Example — ten years of application security." },
    });
    const first = await context(token, dated!.id);
    expect(first.status).toBe(200);
    expect(first.body).toMatchObject({
      application_id: dated!.id,
      interview_round_id: dated!.next_round!.id,
      interview_round_revision: 1,
      title: "Northwind Labs — Technical interview",
      company: "Northwind Labs",
      role: "Senior Security Engineer",
      interview_stage: "technical",
      includes_resume: true,
      loaded: ["the job post", "your resume"],
    });
    const ids = first.body.document_ids as string[];
    expect(ids).toHaveLength(2);
    expect(ids[1]).toBe(resume.body.id);
    expect(first.body.notes).toContain(localWhen(Date.parse(dated!.next_round!.starts_at!), 60));

    // Asked again: the same job-post document, not a second copy.
    const again = await context(token, dated!.id);
    expect((again.body.document_ids as string[])[0]).toBe(ids[0]);
    // Deleted by the user: made again.
    await svc.api(`/v1/documents/${ids[0]}`, { token, method: "DELETE" });
    const remade = await context(token, dated!.id);
    expect((remade.body.document_ids as string[])[0]).not.toBe(ids[0]);
    const docs = await svc.api<{ documents: { kind: string }[] }>("/v1/documents", { token });
    expect(docs.body.documents.filter((d) => d.kind === "job_description")).toHaveLength(1);
  });

  it("answers an application without a round or resume with the job post alone", async () => {
    const token = await svc.user();
    const undated = (await tracker(token)).find(
      (i) => i.status === "interviewing" && !i.next_round,
    );
    const res = await context(token, undated!.id, "");
    expect(res.body).toMatchObject({
      title: "Globex — Platform Engineer",
      includes_resume: false,
      loaded: ["the job post"],
      notes: null,
    });
    expect(res.body).not.toHaveProperty("interview_round_id");
  });

  it.each([
    ["another user's application", "other", "", 404],
    ["an unknown application", "missing", "", 404],
    ["a time-zone offset out of range", "own", "?tz_offset=900", 422],
    ["a time-zone offset that isn't a number", "own", "?tz_offset=abc", 422],
  ])("refuses %s", async (_name, which, query, status) => {
    const token = await svc.user();
    const own = (await tracker(token))[0]!.id;
    const other = (await tracker(await svc.user()))[0]!.id;
    const id = which === "own" ? own : which === "other" ? other : "no-such-id";
    expect((await context(token, id, query)).status).toBe(status);
  });

  it("needs a signed-in user", async () => {
    expect((await svc.api("/v1/jobs/tracker")).status).toBe(401);
  });
});

describe("localWhen", () => {
  it.each([
    [Date.UTC(2026, 11, 17, 15, 0), 0, "Thu 17 Dec, 15:00"],
    [Date.UTC(2026, 11, 17, 23, 30), 60, "Fri 18 Dec, 00:30"],
    [Date.UTC(2026, 11, 17, 2, 5), -300, "Wed 16 Dec, 21:05"],
  ])("formats %s at offset %s as %s", (ms, offset, text) => {
    expect(localWhen(ms, offset)).toBe(text);
  });
});
