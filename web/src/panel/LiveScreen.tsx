// The live screen for a session the shell opened: one socket, one state record and one capture
// per session, held here so that they outlive a fault in the view below.
import { useState } from "react";
import { isReadingAloud } from "../answer";
import { api, currentApiUrl, type SessionRecord } from "../api";
import { settings } from "../bridge";
import { initialRequestedSettings, useLiveSession, useSessionEnding } from "../live";
import { isLaunchConfig, type LaunchConfig } from "../capture/types";
import { useCaptureController } from "../capture/useCaptureController";
import { useShell } from "../shell";
import { LiveView } from "./LiveView";
import { LiveViewBoundary } from "./LiveViewBoundary";

export function LiveScreen({ session, launch }: { session: SessionRecord; launch: unknown }) {
  // Without a capture configuration the session listens through the default microphone.
  const config = isLaunchConfig(launch) ? launch : { systemAudio: false };
  return <LiveSession key={session.id} session={session} launch={config} />;
}

function LiveSession({ session, launch }: { session: SessionRecord; launch: LaunchConfig }) {
  const { shell } = useShell();
  const [requestedSettings] = useState(() =>
    initialRequestedSettings(
      { auto_answer: session.auto_answer, length: session.length, style: session.style },
      settings,
    ),
  );
  const live = useLiveSession({
    apiBaseUrl: currentApiUrl(),
    sessionId: session.id,
    requestedSettings,
  });
  const goHome = () => shell.navigate({ name: "home" });
  const ending = useSessionEnding({
    state: live.state,
    sendEnd: live.actions.end,
    endSession: () => api.endSession(session.id),
    goHome,
  });
  const capture = useCaptureController({
    launch,
    client: live.client,
    state: live.state,
    ending: ending.ending,
    speaking: isReadingAloud,
  });
  return (
    <LiveViewBoundary>
      <LiveView
        session={session}
        launch={launch}
        live={live}
        ending={ending}
        capture={capture}
        goHome={goHome}
      />
    </LiveViewBoundary>
  );
}
