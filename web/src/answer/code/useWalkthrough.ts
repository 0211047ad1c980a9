// The spoken walkthrough of a coding answer: its own, or loaded once from the service when the
// tab is first opened on a complete answer.
import { useCallback, useMemo, useState } from "react";
import { errorText } from "../../ui/errorText";
import type { SpokenWalkthrough } from "../../../../protocol/live";

export type WalkthroughLoader = (answerId: string) => Promise<unknown>;

export type WalkthroughState =
  | { kind: "ready"; walkthrough: SpokenWalkthrough }
  | { kind: "pending" }
  | { kind: "loading" }
  | { kind: "failed"; message: string }
  | { kind: "missing" }
  | { kind: "idle" };

export const WALKTHROUGH_FAILED = "Could not prepare the walkthrough.";

export function asWalkthrough(value: unknown): SpokenWalkthrough | null {
  if (typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  const { intuition, commentary, complexity_defense: defense } = record;
  if (typeof intuition !== "string" || !intuition.trim()) return null;
  if (typeof defense !== "string" || !defense.trim()) return null;
  if (!Array.isArray(commentary) || commentary.length !== 3) return null;
  if (!commentary.every((item) => typeof item === "string")) return null;
  return { intuition, commentary: commentary as string[], complexity_defense: defense };
}

type Loaded = { answerId: string; state: WalkthroughState };

export function useWalkthrough(
  answerId: string,
  own: SpokenWalkthrough | undefined,
  complete: boolean,
  loader: WalkthroughLoader | undefined,
): { state: WalkthroughState; load: () => void } {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const ownWalkthrough = useMemo(() => asWalkthrough(own), [own]);

  const load = useCallback(() => {
    if (!loader || ownWalkthrough || !complete) return;
    setLoaded({ answerId, state: { kind: "loading" } });
    loader(answerId).then(
      (value) => {
        const walkthrough = asWalkthrough(value);
        const state: WalkthroughState = walkthrough
          ? { kind: "ready", walkthrough }
          : { kind: "failed", message: WALKTHROUGH_FAILED };
        setLoaded((current) => (current?.answerId === answerId ? { answerId, state } : current));
      },
      (error: unknown) => {
        const state: WalkthroughState = {
          kind: "failed",
          message: errorText(error, WALKTHROUGH_FAILED),
        };
        setLoaded((current) => (current?.answerId === answerId ? { answerId, state } : current));
      },
    );
  }, [answerId, complete, loader, ownWalkthrough]);

  let state: WalkthroughState;
  if (ownWalkthrough) state = { kind: "ready", walkthrough: ownWalkthrough };
  else if (!complete) state = { kind: "pending" };
  else if (loaded?.answerId === answerId) state = loaded.state;
  else state = loader ? { kind: "idle" } : { kind: "missing" };
  return { state, load };
}
