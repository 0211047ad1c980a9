/** The desktop app's own origin and loopback pages (development, tests) only. */
export function allowedOrigin(origin: string | undefined): boolean {
  if (!origin) return true; // not a browser cross-origin request
  if (origin === "mirel://app") return true;
  return /^http:\/\/(127\.0\.0\.1|localhost|\[::1\])(:\d{1,5})?$/.test(origin);
}
