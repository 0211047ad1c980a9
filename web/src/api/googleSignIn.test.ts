import { describe, expect, it } from "vitest";
import { HostError } from "../bridge";
import { ApiError } from "./apiError";
import { googleFailureMessage } from "./googleSignIn";

describe("googleFailureMessage", () => {
  it.each([
    ["cancelled", null],
    ["duplicate", null],
    ["timeout", "Google sign-in timed out. Try again when you're ready."],
    ["denied", "Google sign-in was cancelled in the browser."],
    ["google", "Google sign-in didn't finish. Try again, or use your email."],
    ["private", "This Mirel server is private. Ask the owner to add your email."],
    ["suspended", "This account is suspended."],
    [
      "unverified",
      "That Google account doesn't have a confirmed email. Use another, or sign up with email.",
    ],
    ["server", "Something went wrong on our side while signing you in. Try again in a minute."],
    ["busy", "Too many sign-in attempts from your network. Wait a minute, then try again."],
    ["google_off", "Google sign-in isn't available right now. Sign in with your email instead."],
    [
      "failed: couldn't open the browser: no handler",
      "Mirel couldn't open your browser. Check that you have a default browser set, then try again.",
    ],
    [
      "failed: Address already in use (0x00000062)",
      "Google sign-in couldn't start on this PC. Try again, or use your email.",
    ],
    ["access_denied", "Google sign-in didn't finish. Try again, or use your email."],
    ["toString", "Google sign-in didn't finish. Try again, or use your email."],
    [new ApiError({ status: 400, message: "Code expired." }), "Code expired."],
    [{ weird: true }, "Google sign-in didn't finish. Try again, or use your email."],
  ])("%j", (failure, message) => {
    // The texts are the host's: the bridge rejects with them as HostErrors.
    const thrown = typeof failure === "string" ? new HostError(failure) : failure;
    expect(googleFailureMessage(thrown)).toBe(message);
  });
});
