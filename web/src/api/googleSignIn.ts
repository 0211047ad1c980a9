// Google sign-in runs in the system browser through the host; this maps its failure texts.
import { HostError, invoke } from "../bridge";

export interface GoogleCode {
  code: string;
  verifier: string;
}

const FAILURES: Record<string, string> = {
  timeout: "Google sign-in timed out. Try again when you're ready.",
  denied: "Google sign-in was cancelled in the browser.",
  google: "Google sign-in didn't finish. Try again, or use your email.",
  private: "This Mirel server is private. Ask the owner to add your email.",
  suspended: "This account is suspended.",
  unverified:
    "That Google account doesn't have a confirmed email. Use another, or sign up with email.",
  server: "Something went wrong on our side while signing you in. Try again in a minute.",
  busy: "Too many sign-in attempts from your network. Wait a minute, then try again.",
  google_off: "Google sign-in isn't available right now. Sign in with your email instead.",
};

const UNFINISHED = "Google sign-in didn't finish. Try again, or use your email.";

/** The message for a failed attempt, or null when it should end silently. */
export function googleFailureMessage(failure: unknown): string | null {
  if (failure instanceof HostError) {
    const text = failure.message;
    if (text === "cancelled" || text === "duplicate") return null;
    if (Object.hasOwn(FAILURES, text)) return FAILURES[text]!;
    if (text.startsWith("failed: ")) {
      return text.includes("browser")
        ? "Mirel couldn't open your browser. Check that you have a default browser set, then try again."
        : "Google sign-in couldn't start on this PC. Try again, or use your email.";
    }
    return UNFINISHED;
  }
  if (failure instanceof Error && failure.message) return failure.message;
  return UNFINISHED;
}

export function googleSignIn(apiUrl: string): Promise<GoogleCode> {
  return invoke<GoogleCode>("google_sign_in", { apiUrl, attempt: crypto.randomUUID() });
}

export function cancelGoogleSignIn(): void {
  void invoke("google_sign_in_cancel").catch(() => undefined);
}
