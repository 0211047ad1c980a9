// Helpers that keep the identities of values and callbacks across renders, so that memoised parts
// of the panel skip the renders that change nothing they show.
import { useLayoutEffect, useRef, useState } from "react";

/** Whether two values have the same JSON form (small read-outs: banners, notices). */
export function sameJson(a: unknown, b: unknown): boolean {
  return a === b || JSON.stringify(a) === JSON.stringify(b);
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
