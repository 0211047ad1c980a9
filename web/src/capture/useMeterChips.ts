// The live view's meter chips, recomputed every 250 ms from the level trackers. They change the
// view only when what a chip shows changes, so a steady voice does not re-render the live view.
import { useEffect, useState } from "react";
import type { CaptureController, CaptureSnapshot } from "./CaptureController";
import { CHIP_REFRESH_MS, chipAdvice, chipBars, chipState, type ChipState } from "./levels";
import type { ChannelName } from "./types";

export interface MeterChip {
  channel: ChannelName;
  state: ChipState;
  level: number;
  advice: string | null;
}

function chipsNow(
  controller: CaptureController | null,
  snapshot: CaptureSnapshot,
  paused: boolean,
): Record<ChannelName, MeterChip> {
  const now = Date.now();
  const one = (channel: ChannelName): MeterChip => {
    const tracker = controller?.trackers[channel];
    const on = !controller?.isStopped && snapshot.health[channel] === "active";
    const state = tracker ? chipState(tracker, { on, paused, channel, now }) : "off";
    return { channel, state, level: tracker?.level ?? 0, advice: chipAdvice(state, channel) };
  };
  return { mic: one("mic"), system: one("system") };
}

function looksSame(a: MeterChip, b: MeterChip): boolean {
  return (
    a.state === b.state &&
    a.advice === b.advice &&
    chipBars(a.level).join() === chipBars(b.level).join()
  );
}

export function useMeterChips(
  controller: CaptureController | null,
  snapshot: CaptureSnapshot,
  paused: boolean,
): Record<ChannelName, MeterChip> {
  const [chips, setChips] = useState(() => chipsNow(controller, snapshot, paused));
  useEffect(() => {
    const refresh = () =>
      setChips((shown) => {
        const next = chipsNow(controller, snapshot, paused);
        return looksSame(shown.mic, next.mic) && looksSame(shown.system, next.system)
          ? shown
          : next;
      });
    refresh();
    const timer = setInterval(refresh, CHIP_REFRESH_MS);
    return () => clearInterval(timer);
  }, [controller, snapshot, paused]);
  return chips;
}
