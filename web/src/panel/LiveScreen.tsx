// The live view for a session the shell opened; one view (and one capture) per session.
import type { SessionRecord } from "../api";
import { isLaunchConfig } from "../live/capture/types";
import { LiveView } from "./LiveView";

export function LiveScreen({ session, launch }: { session: SessionRecord; launch: unknown }) {
  // Without a capture configuration the session listens through the default microphone.
  const config = isLaunchConfig(launch) ? launch : { systemAudio: false };
  return <LiveView key={session.id} session={session} launch={config} />;
}
