// Live panel render benchmark: a two-hour session replayed event by event into the real live view
// (expanded, side panel open on the transcript), in jsdom with React's production build. Each
// event's render and commit is timed; the report compares the first and the last stretch of the
// replay (the goal: the end within 1.5× the start) and gives the JS heap at the end.
//   node --expose-gc --import tsx bench/panel-render.tsx [rounds]
//
// The events are bench/session.jsonl (every fixture once) played round after round with fresh
// turn, question and answer ids, so the transcript and the answer history keep growing.

import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { JSDOM } from "jsdom";
import { buildSettings } from "../build-settings";

process.env.NODE_ENV = "production";
const ROUNDS = Number(process.argv[2] ?? 50);
const STRETCH = 1_000;

// A browser-like global scope before any page module loads.
const dom = new JSDOM("<!doctype html><html><body><div id=root></div></body></html>", {
  url: "http://127.0.0.1/",
  pretendToBeVisual: true,
});
const scope = globalThis as Record<string, unknown>;
scope.__MIREL_BUILD__ = buildSettings({});
// Everything the window has that Node's global scope lacks (DOM classes, storage, frames).
const pageScope = dom.window as unknown as Record<string, unknown>;
for (const name of Object.getOwnPropertyNames(dom.window)) {
  const always = name === "window" || name === "document" || name === "navigator";
  if (name in scope && !always) continue;
  Object.defineProperty(scope, name, {
    get: () => pageScope[name],
    configurable: true,
  });
}
scope.IS_REACT_ACT_ENVIRONMENT = false;
const win = dom.window as unknown as Window & typeof globalThis;
win.matchMedia = ((query: string) => ({
  matches: false,
  media: query,
  addEventListener: () => undefined,
  removeEventListener: () => undefined,
})) as unknown as typeof window.matchMedia;
scope.ResizeObserver = class {
  observe() {}
  unobserve() {}
  disconnect() {}
};
win.ResizeObserver = scope.ResizeObserver as typeof ResizeObserver;
win.localStorage.setItem("mirel.desktop.panelMode", "expanded");
win.localStorage.setItem("mirel.sidePanel", "open");

const { createElement } = await import("react");
const { flushSync } = await import("react-dom");
const { createRoot } = await import("react-dom/client");
const { liveReducer } = await import("../src/live/liveReducer");
const { initialLiveState } = await import("../src/live/liveState");
const { parseServerEvent } = await import("../../protocol/live");
const { PanelBench } = await import("./panelBenchView");

type ServerEvent = NonNullable<ReturnType<typeof parseServerEvent>>;
type LiveState = ReturnType<typeof initialLiveState>;

const here = dirname(fileURLToPath(import.meta.url));
const recorded = readFileSync(join(here, "session.jsonl"), "utf8")
  .split("\n")
  .filter((line) => line.trim() !== "");
const ID_FIELDS = ["turn_id", "question_id", "answer_id"] as const;

const events: ServerEvent[] = [];
for (let round = 0; round < ROUNDS; round++) {
  for (const line of recorded) {
    const event = JSON.parse(line) as { type: string; data: Record<string, unknown> };
    // One session: it starts once and never ends inside the replay.
    if (round > 0 && event.type === "session.started") continue;
    for (const field of ID_FIELDS) {
      const id = event.data[field];
      if (typeof id === "string" && id !== "") event.data[field] = `${id}~${round}`;
    }
    const parsed = parseServerEvent(JSON.stringify(event));
    if (parsed) events.push(parsed);
  }
}

let state: LiveState = liveReducer(initialLiveState({ auto_answer: true }), {
  type: "local/connection",
  status: "open",
});
let setState: (next: LiveState) => void = () => undefined;
const fail = (error: unknown) => {
  console.error(error);
  process.exit(1);
};
const root = createRoot(win.document.getElementById("root")!, {
  onUncaughtError: fail,
  onCaughtError: fail,
});
flushSync(() =>
  root.render(createElement(PanelBench, { initial: state, bind: (s) => (setState = s) })),
);

const gc = (globalThis as { gc?: () => void }).gc;
gc?.();
const heapBefore = process.memoryUsage().heapUsed / 1e6;
const times: number[] = [];
for (const event of events) {
  state = liveReducer(state, event);
  const start = performance.now();
  flushSync(() => setState(state));
  times.push(performance.now() - start);
}

const quantile = (values: number[], q: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] as number;
};
// The first stretch skips the first 500 events (mounting the answer card and tabs, warming up).
const first = times.slice(500, 500 + STRETCH);
const last = times.slice(-STRETCH);
gc?.();
const heap = process.memoryUsage().heapUsed / 1e6;
const shown = win.document.querySelectorAll(".transcript li").length;

console.log(
  `${events.length.toLocaleString("en-US")} events; final state: ${state.turnOrder.length} turns, ` +
    `${state.answerOrder.length} answers; ${shown} transcript lines on show`,
);
console.log(
  `render per event, first ${STRETCH}: median ${quantile(first, 0.5).toFixed(3)} ms, ` +
    `p99 ${quantile(first, 0.99).toFixed(3)} ms`,
);
console.log(
  `render per event, last ${STRETCH}:  median ${quantile(last, 0.5).toFixed(3)} ms, ` +
    `p99 ${quantile(last, 0.99).toFixed(3)} ms`,
);
console.log(
  `end / start = ${(quantile(last, 0.5) / quantile(first, 0.5)).toFixed(2)}x median, ` +
    `${(quantile(last, 0.99) / quantile(first, 0.99)).toFixed(2)}x p99 (goal: at most 1.5x)`,
);
console.log(
  `JS heap at the end: ${heap.toFixed(1)} MB (before the replay, with its events parsed: ` +
    `${heapBefore.toFixed(1)} MB)${gc ? "" : "; run with --expose-gc for settled figures"}`,
);
root.unmount();
