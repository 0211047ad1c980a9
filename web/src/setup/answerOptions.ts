// The option texts of "How should Mirel answer?".
export const ANSWER_LENGTH_OPTIONS = [
  {
    value: "auto",
    label: "Auto",
    hint: "Fits each question: a line for a quick one, more for a deep one.",
  },
  { value: "short", label: "Short", hint: "About 30 seconds to say." },
  { value: "standard", label: "Standard", hint: "About a minute to say." },
  { value: "detailed", label: "Detailed", hint: "The whole answer, for questions that need it." },
] as const;

export const ANSWER_STYLE_OPTIONS = [
  { value: "natural", label: "Natural", hint: "Conversational, like a thoughtful person talking" },
  {
    value: "concise",
    label: "Concise",
    hint: "Confident and to the point — the answer first, only essentials",
  },
  { value: "story", label: "Story", hint: "Walks through a concrete example start to finish" },
] as const;

export const TIMING_OPTIONS = [
  { value: "quick", label: "Quick", hint: "Answer the moment the interviewer pauses" },
  {
    value: "balanced",
    label: "Balanced",
    hint: "Wait ~1.5 s after they stop, in case the question continues",
  },
  {
    value: "patient",
    label: "Patient",
    hint: "Wait ~3 s — for interviewers who pause mid-question",
  },
] as const;

export const THINKING_OPTIONS = [
  { value: "off", label: "Off", hint: "Instant — first words in under a second" },
  { value: "low", label: "Low", hint: "Some reasoning — first words in ~3 s" },
  { value: "high", label: "High", hint: "More reasoning — first words in ~5 s" },
  { value: "max", label: "Max", hint: "Deepest reasoning — first words in ~5–6 s" },
] as const;

export function experienceOptions(country: string | null | undefined) {
  return [
    { value: "auto", label: "Auto", hint: "Worked out from your resume and the role" },
    {
      value: "fresher",
      label: country === "IN" ? "Fresher" : "Student / new grad",
      hint: "Student or recent graduate: projects, internships, coursework",
    },
    { value: "junior", label: "Junior", hint: "About 1–2 years of work" },
    { value: "mid", label: "Mid-level", hint: "About 3–6 years: features owned end to end" },
    { value: "senior", label: "Senior", hint: "7+ years, or a senior / lead title" },
  ];
}

export const INSTRUCTIONS_MAX = 1000;
