// An answer as plain text, for the copy button and the copy shortcut.

import type { AnswerContent } from "../../../protocol/live";

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export function answerAsPlainText(content: AnswerContent): string {
  const lines: string[] = [];
  /** Adds a part, after a blank line when asked; empty parts are dropped. */
  const add = (part: string, blankBefore = false) => {
    if (!part) return;
    if (blankBefore) lines.push("");
    lines.push(part);
  };
  add(text(content.direct_answer));
  for (const point of list(content.talking_points)) add(text(point) && `- ${text(point)}`);
  const design = list(content.design).filter(
    (item): item is { title: unknown; text: unknown } => typeof item === "object" && item !== null,
  );
  if (design.length > 0) {
    lines.push("");
    for (const item of design) add(`${text(item.title)}: ${text(item.text)}`);
  }
  const debug = content.debug;
  if (debug) {
    add(text(debug.root_cause) && `Root cause: ${text(debug.root_cause)}`, true);
    add(text(debug.fix) && `Minimal fix: ${text(debug.fix)}`);
    add(text(debug.why) && `Why it failed: ${text(debug.why)}`);
    add(text(debug.diff), true);
  }
  add(text(content.code?.content), true);
  add(text(content.example) && `Example: ${text(content.example)}`, true);
  return lines.join("\n").trim();
}
