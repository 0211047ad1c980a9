import type { GroundingDoc } from "./grounding.js";

export interface Story {
  title: string;
  situation: string;
  task: string;
  action: string;
  result: string;
}

const fields = ["situation", "task", "action", "result"] as const;

/**
 * Stories written in the user's notes as labelled lines ("Story:" or "Title:", then
 * "Situation:", "Task:", "Action:", "Result:"). A story needs all four parts.
 */
export function storiesIn(docs: readonly GroundingDoc[]): Story[] {
  const out: Story[] = [];
  for (const doc of docs) {
    let current: Partial<Story> = {};
    const flush = () => {
      if (fields.every((f) => current[f]))
        out.push({ title: current.title ?? doc.title, ...current } as Story);
      current = {};
    };
    for (const line of doc.text.split(/\r?\n/)) {
      const m = /^\s*(story|title|situation|task|action|result)\s*:\s*(.+)$/i.exec(line);
      if (!m) continue;
      const key = m[1]!.toLowerCase();
      const value = m[2]!.trim();
      if (key === "story" || key === "title") {
        flush();
        current.title = value;
      } else {
        if (current[key as (typeof fields)[number]]) flush();
        current[key as (typeof fields)[number]] = value;
      }
    }
    flush();
  }
  return out;
}

const words = (s: string) =>
  new Set(
    s
      .toLowerCase()
      .split(/[^a-z0-9]+/)
      .filter((w) => w.length > 3),
  );

/** The story that shares the most words with the question, if any shares one. */
export function matchStory(question: string, stories: readonly Story[]): Story | undefined {
  const q = words(question);
  let best: Story | undefined;
  let bestScore = 0;
  for (const s of stories) {
    const score = [...words(Object.values(s).join(" "))].filter((w) => q.has(w)).length;
    if (score > bestScore) {
      best = s;
      bestScore = score;
    }
  }
  return best ?? stories[0];
}
