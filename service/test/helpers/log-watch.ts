// Every log line the services of a test file write, and every secret the tests were handed
// (tokens, codes, tickets, challenges): the file's last check is that none of them met.

const secretFields = new Set([
  "access_token",
  "ticket",
  "code",
  "challenge",
  "secret",
  "verifier",
  "recovery_codes",
]);

export const logLines: string[] = [];
export const secrets = new Set<string>();

export const recordLog = (line: string) => {
  logLines.push(line);
};

/** Remembers the values of secret-named fields anywhere in a request or response body. */
export function noteSecrets(value: unknown, key = ""): void {
  if (typeof value === "string") {
    // Error codes (`invalid_code`) share the field name `code` but are not secrets.
    if (secretFields.has(key) && value.length >= 6 && !/^[a-z]+(_[a-z]+)*$/.test(value))
      secrets.add(value);
  } else if (Array.isArray(value)) {
    for (const v of value) noteSecrets(v, key);
  } else if (value && typeof value === "object") {
    for (const [k, v] of Object.entries(value)) noteSecrets(v, k);
  }
}

/** Log lines that contain a secret handed to the tests. */
export const leakedLines = () =>
  logLines.filter((line) => [...secrets].some((s) => line.includes(s)));
