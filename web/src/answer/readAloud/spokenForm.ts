// Rewrites written text into what a speech voice should say: no Markdown, money and numbers
// in words a listener expects, abbreviations spelled out.
import { applyPronunciations } from "./pronunciations";

const NUMBER = String.raw`(\d[\d,]*(?:\.\d+)?)`;
const RUPEES = new RegExp(
  String.raw`(?:₹\s*|\b(?:Rs\.?|INR)\s*)${NUMBER}(?:\s*(LPA|lakhs?|L|crores?|cr|k)\b)?`,
  "gi",
);
const LPA = new RegExp(String.raw`${NUMBER}\s*LPA\b`, "gi");
const DOLLARS = new RegExp(
  String.raw`\$\s*${NUMBER}(?:\s*(k|mn|m|bn|b|thousand|million|billion)\b)?`,
  "gi",
);
const PERCENT = /(\d+(?:\.\d+)?)\s?%/g;
const RANGE = /(\d)\s*[-–]\s*(?=\d)/g;
const WORD_DASH =
  /(?<=[\p{L}\p{N}])\s*[—–]\s*(?=[\p{L}\p{N}])|(?<=[\p{L}\p{N}])\s+-\s+(?=[\p{L}\p{N}])/gu;
const ACRONYM = /\b([A-Z]{2,6})(s?)\b/g;
const SAID_AS_WORDS: ReadonlySet<string> = new Set(
  "I A OK NO SO OR AND NOT THE TO IN ON AT IF IS BE DO GO MY WE AM PM NASA NATO SCRUM".split(" "),
);

const plainNumber = (digits: string) => digits.replace(/,/g, "");

function rupees(_: string, amount: string, unit: string | undefined): string {
  const n = plainNumber(amount);
  const lowered = (unit ?? "").toLowerCase();
  if (lowered === "lpa") return `${n} lakhs per annum`;
  if (lowered === "l" || lowered.startsWith("lakh")) return `${n} lakh rupees`;
  if (lowered === "cr" || lowered.startsWith("crore")) return `${n} crore rupees`;
  if (lowered === "k") return `${n} thousand rupees`;
  return `${n} rupees`;
}

function dollars(_: string, amount: string, unit: string | undefined): string {
  const n = plainNumber(amount);
  const lowered = (unit ?? "").toLowerCase();
  if (lowered === "k" || lowered === "thousand") return `${n} thousand dollars`;
  if (lowered === "m" || lowered === "mn" || lowered === "million") return `${n} million dollars`;
  if (lowered === "b" || lowered === "bn" || lowered === "billion") return `${n} billion dollars`;
  return `${n} dollars`;
}

function withoutMarkdown(text: string): string {
  return (
    text
      .replace(/\[([^\]\n]+)\]\([^)\s]+\)/g, "$1")
      // A sentence's closing punctuation is not part of the address.
      .replace(/\b(?:https?:\/\/|www\.)[^\s)]*[^\s).,!?;:'"]/gi, "the link")
      .replace(/^[ \t]*#{1,6}[ \t]+/gm, "")
      .replace(/^[ \t]*(?:[-*+•])[ \t]+/gm, "")
      .replace(/(\*\*|__|~~)(?=\S)([\s\S]*?\S)\1/g, "$2")
      .replace(/\*(?=\S)([^*\n]*?\S)\*/g, "$1")
      .replace(/(?<!\w)_(?=\S)([^_\n]*?\S)_(?!\w)/g, "$1")
  );
}

function joinLines(text: string): string {
  return text.replace(/[ \t]*(?:\r?\n[ \t]*)+/g, (_, offset: number) =>
    /[.!?,;:…]$/.test(text.slice(0, offset).trimEnd()) || offset === 0 ? " " : ". ",
  );
}

function spellAcronym(match: string, letters: string, plural: string): string {
  if (SAID_AS_WORDS.has(letters)) return match;
  return `${[...letters].join(" ")}${plural}`;
}

export function spokenForm(text: string): string {
  let spoken = joinLines(withoutMarkdown(text).trim());
  spoken = spoken
    .replace(RUPEES, rupees)
    .replace(LPA, (_, amount: string) => `${plainNumber(amount)} lakhs per annum`)
    .replace(DOLLARS, dollars)
    .replace(PERCENT, "$1 percent")
    .replace(RANGE, "$1 to ")
    .replace(WORD_DASH, ", ")
    .replace(/ & /g, " and ");
  return applyPronunciations(spoken).replace(ACRONYM, spellAcronym).replace(/\s+/g, " ").trim();
}
