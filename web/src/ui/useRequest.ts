// Loads data once per key, cancelling the request when the view goes away or the key changes.
import { useCallback, useEffect, useState } from "react";
import { isCancelled } from "../api";
import { errorText } from "./errorText";

export type RequestState<T> =
  { status: "loading" } | { status: "done"; data: T } | { status: "failed"; message: string };

interface Settled<T> {
  ticket: string;
  state: RequestState<T>;
}

export function useRequest<T>(
  load: ((signal: AbortSignal) => Promise<T>) | null,
  key: string,
): { state: RequestState<T>; reload: () => void } {
  const [round, setRound] = useState(0);
  const [settled, setSettled] = useState<Settled<T> | null>(null);
  const reload = useCallback(() => setRound((n) => n + 1), []);
  const ticket = `${round}:${key}`;
  const enabled = load !== null;

  useEffect(() => {
    if (!load) return;
    const controller = new AbortController();
    load(controller.signal).then(
      (data) => setSettled({ ticket, state: { status: "done", data } }),
      (failure: unknown) => {
        if (isCancelled(failure)) return;
        const message = errorText(failure, "Something went wrong.");
        setSettled({ ticket, state: { status: "failed", message } });
      },
    );
    return () => controller.abort();
    // The key stands for everything the loader depends on.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ticket, enabled]);

  // A reload keeps showing the previous answer until the new one arrives.
  const current = settled && (settled.ticket === ticket || settled.ticket.endsWith(`:${key}`));
  return { state: current ? settled.state : { status: "loading" }, reload };
}
