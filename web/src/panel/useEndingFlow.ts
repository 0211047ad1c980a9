// The ending flow bound to the live view. The flow is made per mount, so a view mounted twice
// (StrictMode in development) still returns home after the end.
import { useEffect, useRef, useState } from "react";
import { EndingFlow, type LiveState } from "../live";

export function useEndingFlow(options: {
  state: LiveState;
  sendEnd: () => void;
  endSession: () => Promise<unknown>;
  goHome: () => void;
}): { ending: boolean; requestEnd: () => void } {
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
