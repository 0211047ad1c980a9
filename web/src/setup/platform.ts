// Which hosts hear the other party. Windows does through its audio loopback; Linux does too,
// through PulseAudio's output monitors and application streams, so it offers the same choice.
// Any other host, or one that does not say, listens through the microphone alone.
import { hostPlatform } from "../bridge";

export const PLATFORMS_HEARING_OTHER_PARTY: readonly string[] = ["windows", "linux"];

export function hostCapturesSystemAudio(platform: string | null = hostPlatform()): boolean {
  return platform !== null && PLATFORMS_HEARING_OTHER_PARTY.includes(platform);
}
