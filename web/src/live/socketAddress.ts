// The live socket address: the API base with its scheme turned from http(s) to ws(s), then the
// session's live path with the ticket as the only query parameter.

export function liveSocketUrl(
  apiBaseUrl: string,
  sessionId: string,
  path: string,
  ticket: string,
): string {
  const base = apiBaseUrl.replace(/\/+$/, "").replace(/^http/i, "ws");
  return `${base}/v1/sessions/${encodeURIComponent(sessionId)}/${path}?ticket=${encodeURIComponent(ticket)}`;
}
