// A pace or filler-word tip under the answer while the user speaks. It disappears once the
// user's speech has not changed for a while, and can be turned off for the session.
import { useEffect, useMemo, useState } from "react";
import type { TurnLike } from "../turns";
import { deliveryTip, speechSignature } from "./deliveryTip";

export const TIP_QUIET_MS = 12_000;
export const TIP_CHECK_MS = 3_000;

interface DeliveryTipProps {
  turns: readonly TurnLike[];
  /** The session runs and is not paused. Keep the component mounted for the whole session. */
  active: boolean;
}

export function DeliveryTip({ turns, active }: DeliveryTipProps) {
  const [dismissed, setDismissed] = useState(false);
  const [quietFor, setQuietFor] = useState<string | null>(null);
  const tip = useMemo(() => deliveryTip(turns), [turns]);
  const signature = useMemo(() => speechSignature(turns), [turns]);

  useEffect(() => {
    const changedAt = Date.now();
    const timer = setInterval(() => {
      if (Date.now() - changedAt >= TIP_QUIET_MS) setQuietFor(signature);
    }, TIP_CHECK_MS);
    return () => clearInterval(timer);
  }, [signature]);
  const quiet = quietFor === signature;

  if (!active || dismissed || quiet || !tip) return null;
  return (
    <div className="delivery-tip" role="status">
      <span className="delivery-tip__text">{tip}</span>
      <button
        type="button"
        className="answer-icon-button"
        aria-label="Hide delivery tips for this session"
        title="Hide delivery tips for this session"
        onClick={() => setDismissed(true)}
      >
        ×
      </button>
    </div>
  );
}
