// The real LiveView with a socket client that sends nothing and a capture whose host does
// nothing, for tests and the render benchmark. The state comes from outside.
import { useLayoutEffect, useState } from "react";
import { api, apiClient, currentToken, setToken, type SessionRecord } from "../../api";
import { settings } from "../../bridge";
import type { LiveSessionActions } from "../../live";
import { CaptureController } from "../../capture/CaptureController";
import { createLiveActions } from "../../live/liveActionsController";
import type { LiveSocketClient } from "../../live/liveSocketClient";
import type { LiveState } from "../../live/liveState";
import { ShellContext } from "../../shell";
import { ShellStore } from "../../shell/shellStore";
import { LiveView } from "../LiveView";

const client = { send: () => true, connect: () => undefined } as unknown as LiveSocketClient;

/** The state last rendered, for the actions that read it at call time. */
class Latest {
  constructor(public value: LiveState) {}
  set(value: LiveState): void {
    this.value = value;
  }
}

export interface HarnessProps {
  state: LiveState;
  session?: Partial<SessionRecord>;
  /** Replaces some of the live actions (to watch them). */
  actions?: Partial<LiveSessionActions>;
}

export function LiveViewHarness({ state, session, actions }: HarnessProps) {
  const [latest] = useState(() => new Latest(state));
  useLayoutEffect(() => latest.set(state));
  const [shell] = useState(
    () =>
      new ShellStore({
        api,
        client: apiClient,
        invoke: async () => null,
        getToken: currentToken,
        setToken,
      }),
  );
  // Fixed for the life of the view, as the session controller's are.
  const [liveActions] = useState(() => ({
    ...createLiveActions({
      client,
      getState: () => latest.value,
      dispatch: () => undefined,
      store: settings,
    }),
    ...actions,
  }));
  const [capture] = useState(() => {
    const controller = new CaptureController({
      launch: { systemAudio: true },
      invoke: async () => ({ mic: "test", system: "test" }),
      openChannel: () => ({ close: () => undefined }),
      sendAudio: () => undefined,
      mayForward: () => false,
    });
    return { controller, snapshot: controller.getSnapshot(), restart: () => undefined };
  });
  return (
    <ShellContext.Provider value={shell}>
      <LiveView
        session={{ id: "s1", type: "interview", title: "Interview", ...session } as SessionRecord}
        launch={{ systemAudio: true }}
        live={{ state, client, actions: liveActions }}
        ending={{ ending: false, requestEnd: () => undefined }}
        capture={capture}
        goHome={() => undefined}
      />
    </ShellContext.Provider>
  );
}
