// The steps of the sign-in screen and how an answer or failure moves between them.
import { isApiError } from "../../api";
import { errorText } from "../../ui/errorText";

export type SignInStep =
  | { kind: "password" }
  | { kind: "second"; challenge: string | null }
  | { kind: "email"; challenge: string; email: string; resendIn: number };

export const SIGN_IN_FAILED = "Sign-in failed. Please try again.";

/** A 403 asking to confirm the e-mail first opens the e-mail-code step instead of an error. */
export function emailStepFor(error: unknown): SignInStep | null {
  if (!isApiError(error) || error.status !== 403 || error.code !== "verify_email") return null;
  const { challenge, email, resend_in: resendIn } = error.details;
  if (typeof challenge !== "string" || typeof email !== "string") return null;
  return {
    kind: "email",
    challenge,
    email,
    resendIn: typeof resendIn === "number" && resendIn > 0 ? resendIn : 0,
  };
}

export function signInFailureMessage(error: unknown): string {
  return errorText(error, SIGN_IN_FAILED);
}
