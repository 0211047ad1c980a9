// Resuming a session from home: the update gate first, then the capture configuration from the
// remembered choices. The application list is read only where it can matter: a host that hears
// the other party, for a session type that listens to it.
import type { SettingsStore } from "../bridge";
import { launchForResume, usesOtherParty } from "../capture/launch";
import type { AudioApp, LaunchConfig } from "../capture/types";

export interface ResumeDeps {
  passUpdateGate: () => Promise<boolean>;
  capturesOtherParty: boolean;
  listApps: () => Promise<AudioApp[]>;
  store: SettingsStore;
}

/** The configuration to open the live view with, or null when the update gate held it. */
export async function resumeLaunch(
  session: { id: string; type?: string },
  deps: ResumeDeps,
): Promise<LaunchConfig | null> {
  if (!(await deps.passUpdateGate())) return null;
  const sessionType = session.type ?? "interview";
  const apps =
    deps.capturesOtherParty && usesOtherParty(sessionType)
      ? await deps.listApps().catch(() => [])
      : [];
  return launchForResume({
    sessionId: session.id,
    sessionType,
    store: deps.store,
    apps,
    capturesOtherParty: deps.capturesOtherParty,
  });
}
