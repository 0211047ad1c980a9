// The displayed answer as plain text, for the copy button.
import type { AnswerContent } from "../live/protocol";

export function answerPlainText(content: AnswerContent): string {
  const lines: string[] = [];
  const add = (text: string | null | undefined, blankBefore = false) => {
    if (!text) return;
    if (blankBefore) lines.push("");
    lines.push(text);
  };
  add(content.direct_answer);
  for (const point of content.talking_points) add(point && `- ${point}`);
  if (content.design && content.design.length > 0) {
    lines.push("");
    for (const item of content.design) add(`${item.title}: ${item.text}`);
  }
  add(content.debug?.root_cause && `Root cause: ${content.debug.root_cause}`, true);
  add(content.debug?.fix && `Minimal fix: ${content.debug.fix}`);
  add(content.debug?.why && `Why it failed: ${content.debug.why}`);
  add(content.debug?.diff, true);
  add(content.code?.content, true);
  add(content.example && `Example: ${content.example}`, true);
  return lines.join("\n").trim();
}
