// The live view as the benchmark renders it: the real LiveView inside the shell's context, with a
// socket client that sends nothing and a capture controller whose host does nothing.
import { useState } from "react";
import { api, apiClient, currentToken, setToken, type SessionRecord } from "../src/api";
import { CaptureController } from "../src/live/capture/CaptureController";
import { createLiveActions } from "../src/live/liveActionsController";
import type { LiveSocketClient } from "../src/live/liveSocketClient";
import type { LiveState } from "../src/live/liveState";
import { settings } from "../src/bridge";
import { LiveView } from "../src/panel/LiveView";
import { ShellContext } from "../src/shell";
import { ShellStore } from "../src/shell/shellStore";

const session = { id: "bench", type: "interview", title: "Two-hour replay" } as SessionRecord;
const client = { send: () => true, connect: () => undefined } as unknown as LiveSocketClient;

export function PanelBench({
  initial,
  bind,
}: {
  initial: LiveState;
  bind: (set: (state: LiveState) => void) => void;
}) {
  const [state, setState] = useState(initial);
  bind(setState);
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
  const [live] = useState(() => {
    let current = initial;
    return {
      get state() {
        return current;
      },
      set state(next: LiveState) {
        current = next;
      },
      client,
      actions: createLiveActions({
        client,
        getState: () => current,
        dispatch: () => undefined,
        store: settings,
      }),
    };
  });
  const [capture] = useState(() => {
    const controller = new CaptureController({
      launch: { systemAudio: true },
      invoke: async () => ({ mic: "bench", system: "bench" }),
      openChannel: () => ({ close: () => undefined }),
      sendAudio: () => undefined,
      mayForward: () => false,
    });
    return { controller, snapshot: controller.getSnapshot(), restart: () => undefined };
  });
  return (
    <ShellContext.Provider value={shell}>
      <LiveView
        session={session}
        launch={{ systemAudio: true }}
        live={{ state, client: live.client, actions: live.actions }}
        ending={{ ending: false, requestEnd: () => undefined }}
        capture={capture}
        goHome={() => undefined}
      />
    </ShellContext.Provider>
  );
}
