// "End it and use this one": ends the other live session, then reconnects this one. One run at
// a time; a failure stays on the banner so the user can try again.
import { useCallback, useRef, useState } from "react";
import { errorText } from "../ui/errorText";
import { useMounted } from "../ui/useMounted";

export const END_OTHER_FAILED = "Couldn't end the other session. Try again.";

export function useEndOtherSession(
  endSession: (sessionId: string) => Promise<unknown>,
  reconnect: () => void,
): { busy: boolean; error: string | null; run: (sessionId: string) => void } {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);
  const mounted = useMounted();

  const run = useCallback(
    (sessionId: string) => {
      if (running.current) return;
      running.current = true;
      setBusy(true);
      setError(null);
      endSession(sessionId)
        .then(
          () => {
            if (mounted.current) reconnect();
          },
          (failure: unknown) => {
            if (mounted.current) setError(errorText(failure, END_OTHER_FAILED));
          },
        )
        .finally(() => {
          running.current = false;
          if (mounted.current) setBusy(false);
        });
    },
    [endSession, reconnect, mounted],
  );
  return { busy, error, run };
}
