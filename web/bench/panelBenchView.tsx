// The live view as the benchmark renders it, its state set from outside one event at a time.
import { useState } from "react";
import type { LiveState } from "../src/live/liveState";
import { LiveViewHarness } from "../src/panel/testing/LiveViewHarness";

export function PanelBench({
  initial,
  bind,
}: {
  initial: LiveState;
  bind: (set: (state: LiveState) => void) => void;
}) {
  const [state, setState] = useState(initial);
  bind(setState);
  return <LiveViewHarness state={state} />;
}
