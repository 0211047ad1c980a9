import { classifyQuestion } from "./classify.js";
import { genericSpec } from "./generic.js";
import type { AnswerSpec } from "./spec.js";

/** A screenshot's answer: shaped by the text read from it, when any could be read. */
export function screenshotAnswer(ocrText: string): { type: string; spec: AnswerSpec } {
  const text = ocrText.replace(/\s+/g, " ").trim();
  const type = text ? classifyQuestion(text) : "coding";
  const spec = genericSpec(type, text || "The problem in the screenshot");
  if (text) {
    const excerpt = text.length > 300 ? `${text.slice(0, 300)}…` : text;
    spec.problem = excerpt;
    spec.paragraphs = [`The screenshot asks: "${excerpt}"`, ...spec.paragraphs];
  }
  return { type, spec };
}
