// The kinds of session a user can start, with their tile texts and the names used in titles.

export const SESSION_TYPES = [
  {
    value: "interview",
    label: "Interview",
    line: "Live answers from your resume and the job post.",
  },
  {
    value: "coding",
    label: "Coding interview",
    line: "The approach, the code and its complexity.",
  },
  { value: "meeting", label: "Professional meeting", line: "Short, sharp points for work calls." },
  {
    value: "assessment",
    label: "Online assessment",
    line: "Practise online tests: Mirel teaches the approach.",
  },
  { value: "phone", label: "Phone or room", line: "One microphone hears both sides of the call." },
  {
    value: "mock",
    label: "Mock interview",
    line: "The AI asks out loud; you practise, then a review.",
  },
] as const;

export type SessionType = (typeof SESSION_TYPES)[number]["value"];

export const TYPE_TITLE_NAMES: Record<SessionType, string> = {
  interview: "Interview",
  meeting: "Professional meeting",
  coding: "Coding interview",
  assessment: "Online assessment practice",
  phone: "Phone / room audio",
  mock: "Mock interview",
};

/** Calls warn when the other party is not heard. */
export const CALL_TYPES: ReadonlySet<SessionType> = new Set(["interview", "coding", "meeting"]);

export function isSessionType(value: unknown): value is SessionType {
  return SESSION_TYPES.some((type) => type.value === value);
}

export function sessionTitle(type: SessionType, role: string): string {
  const name = TYPE_TITLE_NAMES[type];
  const trimmed = role.trim();
  return trimmed ? `${name} — ${trimmed}` : name;
}

export const ROLE_MAX = 200;
