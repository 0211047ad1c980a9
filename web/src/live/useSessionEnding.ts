// Binds the ending flow to the live view: `requestEnd` after the user confirmed, `ending` to
// render, and the return home once the service reports the end (or the HTTP fall-back ran).

import { useEffect, useRef, useState } from "react";
import { EndingFlow } from "./ending";
import type { LiveState } from "./liveState";

export interface SessionEndingOptions {
  state: LiveState;
  sendEnd: () => void;
  endSession: () => Promise<unknown>;
  goHome: () => void;
}

/** The flow is made per mount, so a view mounted twice (StrictMode) still returns home. */
export function useSessionEnding(options: SessionEndingOptions): {
  ending: boolean;
  requestEnd: () => void;
} {
  const { state } = options;
  const [ending, setEnding] = useState(false);
  const flow = useRef<EndingFlow | null>(null);
  const latest = useRef(options);
  useEffect(() => {
    latest.current = options;
  });
  useEffect(() => {
    const made = new EndingFlow({
      sendEnd: () => latest.current.sendEnd(),
      endSession: () => latest.current.endSession(),
      goHome: () => latest.current.goHome(),
    });
    flow.current = made;
    return () => made.dispose();
  }, []);
  useEffect(() => flow.current?.observe(state), [state]);
  return {
    ending,
    requestEnd: () => {
      setEnding(true);
      flow.current?.request();
    },
  };
}
