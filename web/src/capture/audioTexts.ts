// Host reports turned into the sentences the user sees. Host texts begin with their source
// ("Microphone …", "System audio …", "App audio …") and carry OS codes the rules look for.
import { errorText } from "../ui/errorText";

export const ACTION_LIVE = "click Retry";
export const ACTION_AUDIO_TEST = "press Test audio again";
export const ACTION_SETUP_LISTING = "come back to this screen";

export function deviceStatusText(channel: number, state: string, device: string): string | null {
  const subject = channel === 0 ? "Microphone" : "Interviewer audio";
  switch (state) {
    case "lost":
      return device
        ? `${subject} disconnected (${device}) — reconnecting…`
        : `${subject} disconnected — reconnecting…`;
    case "restored":
      return `${subject} reconnected.`;
    case "switched":
      return `${subject} switched to ${device}.`;
    case "fallback":
      return channel === 0
        ? `Your chosen microphone isn't connected — using ${device}.`
        : `Your chosen output isn't connected — using ${device}.`;
    default:
      return null;
  }
}

function isMeetingAudio(lower: string): boolean {
  return (
    lower.startsWith("system audio") ||
    lower.startsWith("app audio") ||
    lower.startsWith("interviewer")
  );
}

function ruleMessage(lower: string): string {
  const meeting = isMeetingAudio(lower);
  const subject = meeting ? "the meeting audio" : "the microphone";
  const has = (...parts: string[]) => parts.some((part) => lower.includes(part));
  if (has("restarting to finish an update")) {
    return "Mirel is restarting to finish an update. It's back in a moment.";
  }
  if (has("0x80070005", "access is denied")) {
    return meeting
      ? "Windows refused access to the meeting audio. Click Retry, or pick “Default output” under Listen to."
      : "Windows is blocking the microphone. Turn on Windows Settings → Privacy & security → Microphone → “Let desktop apps access your microphone”, then click Retry.";
  }
  if (has("no device", "0x80070490", "0x88890004", "not found")) {
    const what = meeting ? "that audio device" : "that microphone";
    return `Couldn't find ${what}. Check it's plugged in or pick another one, then click Retry.`;
  }
  if (has("0x8889000a", "in use", "exclusive")) {
    return `Another app is holding ${subject} for itself. Close that app (or turn off its exclusive mode), then click Retry.`;
  }
  if (has("list audio devices", "list audio apps")) {
    return "Couldn't read your audio devices. Click Retry, or restart Mirel.";
  }
  const appAudio = lower.indexOf("app audio");
  if (appAudio >= 0 && lower.indexOf("isn't running", appAudio) >= 0) {
    return "That app isn't running. Open it, then click Retry, or pick “Default output” under Listen to.";
  }
  if (appAudio >= 0) {
    return "Couldn't listen to that app. Pick “Default output” under Listen to, or restart the meeting app.";
  }
  return `Couldn't start ${subject}. Check it's connected, then click Retry.`;
}

function capitalised(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/** The friendly sentence for a host audio failure; `action` replaces "click Retry". */
export function audioErrorText(raw: string, action: string = ACTION_LIVE): string {
  console.warn(`Audio: ${raw}`);
  return ruleMessage(raw.toLowerCase())
    .replaceAll("Click Retry", capitalised(action))
    .replaceAll("click Retry", action);
}

/** A host rejection (or any other failure) as text. */
export function failureText(failure: unknown): string {
  return errorText(failure, String(failure));
}
