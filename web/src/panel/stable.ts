// Helpers that keep the identities of values and callbacks across renders, so that memoised parts
// of the panel skip the renders that change nothing they show.
import { useLayoutEffect, useRef, useState } from "react";

/** The previous value while the new one has the same JSON form. */
export function useSameAsBefore<T>(value: T): T {
  const last = useRef<{ value: T; key: string } | null>(null);
  const key = JSON.stringify(value) ?? "";
  if (!last.current || last.current.key !== key) last.current = { value, key };
  return last.current.value;
}

type Handlers = Record<string, (...args: never[]) => unknown>;

/** Functions with a fixed identity that always call the latest ones given. */
export function useStableHandlers<T extends Handlers>(handlers: T): T {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  const [stable] = useState(() => {
    const out: Record<string, (...args: never[]) => unknown> = {};
    for (const name of Object.keys(handlers)) {
      out[name] = (...args: never[]) => latest.current[name]!(...args);
    }
    return out as T;
  });
  return stable;
}
