// Ratings apply at once and are sent in the background; a failed send restores the rating
// that was there before, unless a newer choice has been made meanwhile.
import { useCallback, useRef, useState } from "react";
import type { Rating, RatingReason } from "../labels";

export type RateAnswer = (
  answerId: string,
  rating: Rating | null,
  reason: RatingReason | null,
) => Promise<unknown>;

export function useRatings(rateAnswer: RateAnswer) {
  const [ratings, setRatings] = useState<ReadonlyMap<string, Rating>>(new Map());
  const latest = useRef(new Map<string, number>());
  const counter = useRef(0);

  const apply = useCallback((answerId: string, rating: Rating | null) => {
    setRatings((current) => {
      const next = new Map(current);
      if (rating) next.set(answerId, rating);
      else next.delete(answerId);
      return next;
    });
  }, []);

  const rate = useCallback(
    (
      answerId: string,
      rating: Rating | null,
      reason: RatingReason | null,
      previous: Rating | null,
    ) => {
      counter.current += 1;
      const request = counter.current;
      latest.current.set(answerId, request);
      apply(answerId, rating);
      rateAnswer(answerId, rating, rating === "down" ? reason : null).catch(() => {
        if (latest.current.get(answerId) === request) apply(answerId, previous);
      });
    },
    [apply, rateAnswer],
  );

  return { ratings, rate };
}
