// Spoken answers say "pull request" where the written point says "PR". Each abbreviation maps
// to one or more expansions, each a run of word prefixes that must follow one another.

const EXPANSIONS: Record<string, readonly (readonly string[])[]> = {
  pr: [["pull", "request"]],
  prs: [["pull", "request"]],
  ci: [["continuous", "integrat"]],
  cd: [
    ["continuous", "deliver"],
    ["continuous", "deploy"],
  ],
  db: [["database"]],
  k8s: [["kubernetes"]],
  api: [["application", "programming", "interface"]],
  auth: [["authenticat"], ["authoriz"], ["authoris"]],
  authn: [["authenticat"]],
  authz: [["authoriz"], ["authoris"]],
  sla: [["service", "level", "agreement"]],
  slo: [["service", "level", "objective"]],
  ml: [["machine", "learning"]],
  qa: [["quality", "assurance"]],
};

function startsRunAt(textWords: readonly string[], at: number, prefixes: readonly string[]) {
  return prefixes.every((prefix, offset) => textWords[at + offset]?.startsWith(prefix) ?? false);
}

/** True when the stem is a known abbreviation whose expansion is said in the words. */
export function expansionSaid(stem: string, textWords: readonly string[]): boolean {
  const expansions = EXPANSIONS[stem];
  if (!expansions) return false;
  return expansions.some((prefixes) =>
    textWords.some((_, at) => startsRunAt(textWords, at, prefixes)),
  );
}
