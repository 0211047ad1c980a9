// Live reducer benchmark: 20,000 events of a long simulated session, reduced from the first to
// the last, against a baseline that only parses the same JSON texts, in the same run.
//
// The events come from bench/session.jsonl (every fixture played once on the real local
// service, see record-session.ts), replayed round after round with fresh turn, question and
// answer ids so that the session keeps growing as a long one would.

import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { liveReducer } from "../src/live/liveReducer";
import { initialLiveState, type LiveState } from "../src/live/liveState";
import { parseServerEvent, type ServerEvent } from "../../protocol/live";

const EVENT_COUNT = 20_000;
const RUNS = 9;

const here = dirname(fileURLToPath(import.meta.url));
const recorded = readFileSync(join(here, "session.jsonl"), "utf8")
  .split("\n")
  .filter((line) => line.trim() !== "");

const ID_FIELDS = ["turn_id", "question_id", "answer_id"] as const;

function renamed(text: string, round: number): string {
  if (round === 0) return text;
  const event = JSON.parse(text) as { data: Record<string, unknown> };
  for (const field of ID_FIELDS) {
    const id = event.data[field];
    if (typeof id === "string" && id !== "") event.data[field] = `${id}~${round}`;
  }
  return JSON.stringify(event);
}

const texts: string[] = [];
for (let round = 0; texts.length < EVENT_COUNT; round++) {
  for (const line of recorded) {
    if (texts.length === EVENT_COUNT) break;
    texts.push(renamed(line, round));
  }
}
const bytes = texts.reduce((sum, text) => sum + text.length, 0);

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] as number;
}

function timed(run: () => void): number {
  const start = performance.now();
  run();
  return performance.now() - start;
}

let sink: unknown = null;

const parseOnly = () => {
  let last: unknown = null;
  for (const text of texts) last = JSON.parse(text);
  sink = last;
};

const events = texts.map((text) => parseServerEvent(text)).filter((e): e is ServerEvent => !!e);
if (events.length !== EVENT_COUNT) throw new Error(`${EVENT_COUNT - events.length} events refused`);

let final: LiveState = initialLiveState();
const reduceOnly = () => {
  let state = initialLiveState({ auto_answer: true });
  for (const event of events) state = liveReducer(state, event);
  final = state;
};

const checkAndReduce = () => {
  let state = initialLiveState({ auto_answer: true });
  for (const text of texts) {
    const event = parseServerEvent(text);
    if (event) state = liveReducer(state, event);
  }
  sink = state;
};

// Interleaved rounds, so that load from other processes hits all three alike; medians reported.
const samples = { parse: [] as number[], reduce: [] as number[], whole: [] as number[] };
const ratios: number[] = [];
parseOnly();
reduceOnly();
checkAndReduce();
for (let i = 0; i < RUNS; i++) {
  const parse = timed(parseOnly);
  const reduce = timed(reduceOnly);
  samples.parse.push(parse);
  samples.reduce.push(reduce);
  samples.whole.push(timed(checkAndReduce));
  ratios.push(reduce / parse);
}
const parseMs = median(samples.parse);
const reduceMs = median(samples.reduce);
const wholeMs = median(samples.whole);

const perSecond = (ms: number) => Math.round((EVENT_COUNT / ms) * 1000).toLocaleString("en-US");
console.log(
  `${EVENT_COUNT.toLocaleString("en-US")} events (${(bytes / 1e6).toFixed(1)} MB of JSON); ` +
    `final state: ${final.turnOrder.length} turns, ${final.questionOrder.length} questions, ` +
    `${final.answerOrder.length} answers`,
);
console.log(`JSON.parse only          ${parseMs.toFixed(1)} ms  ${perSecond(parseMs)} events/s`);
console.log(`reducer (parsed events)  ${reduceMs.toFixed(1)} ms  ${perSecond(reduceMs)} events/s`);
console.log(`check + reducer on text  ${wholeMs.toFixed(1)} ms  ${perSecond(wholeMs)} events/s`);
console.log(
  `reducer / parse = ${median(ratios).toFixed(2)}x (median of ${RUNS} paired runs; goal: at most 3x)`,
);
if (sink === undefined) console.log("");
