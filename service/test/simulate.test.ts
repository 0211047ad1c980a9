import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startService, type TestService } from "./helpers/service.js";
import { newSession as createSession, openLive } from "./helpers/sessions.js";

// Replays run at their own speed here: no extra pace.
let svc: TestService;
let token: string;

beforeAll(async () => {
  svc = await startService({ realClock: true });
  token = await svc.user();
});
afterAll(() => svc.close());

const newSession = (body: Record<string, unknown> = {}) => createSession(svc, token, body);
const open = (id: string, settings: Record<string, unknown> = {}) =>
  openLive(svc, token, id, settings);

describe("dev.simulate", () => {
  it("replays the technical interview at speed 10 in order, with rich answers", async () => {
    const id = await newSession();
    const c = await open(id, { auto_answer: true });
    c.send("dev.simulate", { fixture: "technical_interview", speed: 10 });
    await c.waitFor("transcript.final", (e) => String(e.data.text).startsWith("Great, that's all"));
    await c.waitFor("state.changed", (e) => e.data.state === "listening", c.events.length - 1);

    const of = (type: string) => c.events.filter((e) => e.type === type);
    const finals = of("transcript.final");
    expect(new Set(finals.map((e) => e.data.speaker))).toEqual(
      new Set(["interviewer", "candidate"]),
    );
    for (const f of finals) {
      expect(f.data.end_ms as number).toBeGreaterThan(f.data.start_ms as number);
      const partials = of("transcript.partial").filter((p) => p.data.turn_id === f.data.turn_id);
      for (const p of partials) expect(c.events.indexOf(p)).toBeLessThan(c.events.indexOf(f));
    }
    const questions = of("question.detected");
    expect(questions.map((q) => q.data.type)).toEqual([
      "resume",
      "technical",
      "technical",
      "system_design",
    ]);
    expect(questions.map((q) => q.data.is_follow_up)).toEqual([false, false, true, false]);
    const updated = of("question.updated")[0]!;
    expect(updated.data.text).toBe(
      "What's the difference between a process and a thread? And when would you pick one over the other?",
    );

    // Every question is answered once, in order: started, growing chunks, completed.
    const completed = of("answer.completed");
    expect(completed).toHaveLength(4);
    for (const [i, q] of questions.entries()) {
      const started = of("answer.started")[i]!;
      expect(started.data).toMatchObject({
        question_id: q.data.question_id,
        source: "auto",
        length: "auto",
      });
      const id = started.data.answer_id;
      const chunks = of("answer.chunk").filter((e) => e.data.answer_id === id);
      expect(chunks.length).toBeGreaterThan(2);
      const texts = chunks.map((e) => (e.data.partial as { direct_answer: string }).direct_answer);
      texts.forEach((t, k) => k && expect(t.startsWith(texts[k - 1]!)).toBe(true));
      const done = completed[i]!;
      expect(done.data.answer_id).toBe(id);
      expect(c.events.indexOf(q)).toBeLessThan(c.events.indexOf(started));
      expect(c.events.indexOf(chunks.at(-1)!)).toBeLessThan(c.events.indexOf(done));
    }
    const answer = (i: number) => completed[i]!.data.answer as Record<string, unknown>;
    expect(answer(1)).toMatchObject({
      type: "technical",
      talking_points: expect.arrayContaining(["Separate vs shared memory"]),
      key_points: expect.any(Array),
      terms: expect.any(Array),
    });
    expect(String(answer(1).direct_answer).split("\n\n").length).toBe(2); // medium size
    expect(answer(0).direct_answer).toMatch(/\[[^\]]+\]/); // fill-ins for the user's own facts
    expect(answer(3).design).toHaveLength(3);
    const states = of("state.changed").map((e) => e.data.state);
    for (const s of [
      "speech_detected",
      "question_detected",
      "follow_up_detected",
      "generating",
      "streaming",
      "answer_complete",
    ])
      expect(states).toContain(s);
    c.close();
  });

  it("gives coding answers code in the chosen language with a walkthrough", async () => {
    const id = await newSession();
    const c = await open(id, { coding_language: "rust" });
    c.send("dev.simulate", { fixture: "coding_interview", speed: 10 });
    const done = await c.waitFor("answer.completed");
    expect(done.data.answer).toMatchObject({
      type: "coding",
      code: { language: "rust", content: expect.stringContaining("fn two_sum") },
      time_complexity: "O(n)",
      space_complexity: "O(n)",
      walkthrough: { intuition: expect.any(String), complexity_defense: expect.any(String) },
    });
    expect(
      (done.data.answer as { walkthrough: { commentary: string[] } }).walkthrough.commentary,
    ).toHaveLength(3);
    c.send("session.end");
    await c.closed;
  });

  it.each([
    [{ fixture: "nope", speed: 10 }, "unknown fixture"],
    [{ fixture: "meeting", speed: 3 }, "speed"],
  ])("refuses %j", async (data, words) => {
    const id = await newSession();
    const c = await open(id);
    c.send("dev.simulate", data);
    expect(String((await c.waitFor("error")).data.message)).toContain(words);
    c.close();
  });
});
