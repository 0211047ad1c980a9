import { composeAnswer, defaultSize, partialsOf } from "../answers/compose.js";
import { AnswerRun, type AnswerRequest } from "./answer-run.js";
import type { SessionCore } from "./session-core.js";
import { sleep } from "./timing.js";
import type { CancelReason } from "./wire.js";

const firstChunkMs = 400;
const chunkMs = 150;

/** Cancels the answer being written, if any, telling the page why. */
export function cancelCurrent(live: SessionCore, reason: CancelReason): void {
  const run = live.currentAnswer;
  if (!run || run.finished) return;
  run.cancel();
  run.finished = true;
  live.currentAnswer = undefined;
  live.emit("answer.cancelled", { answer_id: run.id, reason });
  live.log.answerStatus(run.id, "cancelled");
}

/** Streams one answer: started, growing chunks, completed. Supersedes the one in progress. */
export async function runAnswer(live: SessionCore, req: AnswerRequest): Promise<void> {
  cancelCurrent(live, "superseded");
  const settings = live.settings;
  const run = new AnswerRun(live.nextId("a"), req.question?.question_id ?? "");
  live.currentAnswer = run;
  const size = req.size ?? (settings.length === "auto" ? defaultSize(req.type) : undefined);
  const startedAt = live.now();
  live.setState("generating");
  live.emit("answer.started", {
    answer_id: run.id,
    question_id: run.questionId,
    length: settings.length,
    ...(size ? { size } : {}),
    reasoning: settings.thinking === "off" ? "light" : "deep",
    source: req.source,
  });
  const final = composeAnswer({
    question: req.text,
    type: req.type,
    spec: req.spec,
    settings,
    size,
    simpler: req.simpler,
    docs: live.documents(),
  });
  live.log.answer({
    answer_id: run.id,
    question_id: run.questionId,
    source: req.source,
    status: "streaming",
    content: final,
    now: startedAt,
  });
  const pace = req.speed * live.pace;
  await sleep(firstChunkMs / pace, run.signal);
  let first = true;
  for (const partial of partialsOf(final)) {
    if (run.cancelled || live.ended) return;
    live.emit("answer.chunk", { answer_id: run.id, partial });
    if (first) live.setState("streaming");
    first = false;
    await sleep(chunkMs / pace, run.signal);
  }
  if (run.cancelled || live.ended) return;
  run.finished = true;
  live.currentAnswer = undefined;
  live.emit("answer.completed", {
    answer_id: run.id,
    answer: final,
    latency: live.now() - startedAt,
  });
  live.log.answerStatus(run.id, "complete");
  live.rememberAnswer(req, final);
  live.setState("answer_complete");
}
