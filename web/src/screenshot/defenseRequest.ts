// The architecture critique's rules: what may be sent, and how its answer reads.

export const MAX_DEFENSE_BYTES = 5_242_880;
export const NOTES_LIMIT_WITH_FILE = 5_000;
export const NOTES_LIMIT = 30_000;
export const MIN_NOTES = 20;
export const CAPTURE_NAME = "architecture.png";
export const TOO_LARGE = "Upload a file smaller than 5 MB.";
export const CRITIQUE_FAILED = "Couldn't critique this architecture.";

export const DEFENSE_EXTENSIONS = [
  ".png",
  ".jpg",
  ".jpeg",
  ".pdf",
  ".docx",
  ".txt",
  ".md",
  ".py",
  ".js",
  ".ts",
  ".tsx",
  ".jsx",
  ".rs",
  ".go",
  ".java",
  ".c",
  ".cpp",
  ".h",
  ".sql",
  ".sh",
  ".yaml",
  ".yml",
  ".json",
];

export interface FollowUp {
  question: string;
  answer: string;
}

export interface DefenseCard {
  spofs: string[];
  bottlenecks: string[];
  trade_offs: string[];
  follow_ups: FollowUp[];
}

export function canBuild(busy: boolean, hasFile: boolean, notes: string): boolean {
  return !busy && (hasFile || notes.trim().length >= MIN_NOTES);
}

export function notesLimit(hasFile: boolean): number {
  return hasFile ? NOTES_LIMIT_WITH_FILE : NOTES_LIMIT;
}

const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];

/** The card's four lists out of whatever the service answered. */
export function readDefenseCard(value: unknown): DefenseCard {
  const record = (typeof value === "object" && value !== null ? value : {}) as Record<
    string,
    unknown
  >;
  const followUps = Array.isArray(record.follow_ups) ? record.follow_ups : [];
  return {
    spofs: texts(record.spofs),
    bottlenecks: texts(record.bottlenecks),
    trade_offs: texts(record.trade_offs),
    follow_ups: followUps.flatMap((item: unknown) => {
      if (typeof item !== "object" || item === null) return [];
      const { question, answer } = item as Record<string, unknown>;
      return typeof question === "string"
        ? [{ question, answer: typeof answer === "string" ? answer : "" }]
        : [];
    }),
  };
}
