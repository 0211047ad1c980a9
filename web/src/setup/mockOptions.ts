// The mock interview's options and their limits.
export const PERSONAS = [
  { value: "recruiter", label: "Recruiter" },
  { value: "hiring_manager", label: "Hiring manager" },
  { value: "engineer", label: "Senior engineer" },
  { value: "staff_engineer", label: "Staff engineer" },
  { value: "executive", label: "Executive" },
] as const;

export const FOCUSES = [
  { value: "mixed", label: "Mixed" },
  { value: "behavioral", label: "Behavioral" },
  { value: "technical", label: "Technical" },
  { value: "system_design", label: "System design" },
  { value: "coding", label: "Coding" },
  { value: "negotiation", label: "Salary negotiation" },
] as const;

export const DIFFICULTIES = ["easy", "medium", "hard"] as const;
export const DURATIONS = [10, 20, 30, 45] as const;

export type Persona = (typeof PERSONAS)[number]["value"];
export type Focus = (typeof FOCUSES)[number]["value"];
export type Difficulty = (typeof DIFFICULTIES)[number];

export function difficultyLabel(difficulty: Difficulty, negotiation: boolean): string {
  const labels = negotiation
    ? { easy: "Flexible", medium: "Realistic", hard: "Tough" }
    : { easy: "Easy", medium: "Medium", hard: "Hard" };
  return labels[difficulty];
}

export interface MockChoices {
  persona: Persona;
  focus: Focus;
  difficulty: Difficulty;
  minutes: number;
  /** Negotiation: the offer made, the company, the user's target. */
  offer: string;
  company: string;
  target: string;
}

export const MOCK_DEFAULT_CHOICES: MockChoices = {
  persona: "hiring_manager",
  focus: "mixed",
  difficulty: "medium",
  minutes: 20,
  offer: "",
  company: "",
  target: "",
};

export const COMPANY_MAX = 120;
export const OFFER_MAX = 300;
export const TARGET_MAX = 300;
export const OFFER_MIN = 2;

/** A mock negotiation needs the offer the user was given. */
export function offerMissing(type: string, mock: MockChoices): boolean {
  return type === "mock" && mock.focus === "negotiation" && mock.offer.trim().length < OFFER_MIN;
}
