// Any failure as the text to show or log: an error's message (a HostError carries the host's text,
// an ApiError the service's), or the caller's fallback when the failure carries none.
export function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message.trim() ? error.message : fallback;
}
