// Binds the ending flow to the live view: `requestEnd` after the user confirmed, `ending` to
// render, and the return home once the service reports the end (or the HTTP fall-back ran).

import { useEffect, useState } from "react";
import { EndingFlow } from "./ending";
import type { LiveState } from "./liveState";

/** The callbacks are taken once, when the view mounts. */
export interface SessionEndingOptions {
  state: LiveState;
  sendEnd: () => void;
  endSession: () => Promise<unknown>;
  goHome: () => void;
}

export function useSessionEnding(options: SessionEndingOptions): {
  ending: boolean;
  requestEnd: () => void;
} {
  const { state, sendEnd, endSession, goHome } = options;
  const [ending, setEnding] = useState(false);
  const [flow] = useState(
    () =>
      new EndingFlow({
        sendEnd: () => sendEnd(),
        endSession: () => endSession(),
        goHome: () => goHome(),
      }),
  );
  useEffect(() => () => flow.dispose(), [flow]);
  useEffect(() => flow.observe(state), [flow, state]);
  return {
    ending,
    requestEnd: () => {
      setEnding(true);
      flow.request();
    },
  };
}
