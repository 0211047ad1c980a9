// Thumbs up and down, with "What was off?" reasons after a thumbs down.
import * as Popover from "@radix-ui/react-popover";
import { useState } from "react";
import { Hint } from "../Hint";
import { RATING_REASONS, type Rating, type RatingReason } from "../labels";
import { ThumbDownIcon, ThumbUpIcon } from "../icons";

interface RatingControlProps {
  rating: Rating | null;
  onRate: (rating: Rating | null, reason: RatingReason | null) => void;
}

export function RatingControl({ rating, onRate }: RatingControlProps) {
  const [asking, setAsking] = useState(false);
  const upLabel = rating === "up" ? "Remove rating" : "Good answer";
  const downLabel = rating === "down" ? "Remove rating" : "Not a good answer";

  const thumbsDown = () => {
    if (rating === "down") {
      onRate(null, null);
      return;
    }
    onRate("down", null);
    setAsking(true);
  };
  const chooseReason = (reason: RatingReason) => {
    onRate("down", reason);
    setAsking(false);
  };

  return (
    <span className="rating" role="group" aria-label="Rate this answer">
      <Hint text={upLabel}>
        <button
          type="button"
          className="answer-icon-button"
          aria-label={upLabel}
          aria-pressed={rating === "up"}
          onClick={() => onRate(rating === "up" ? null : "up", null)}
        >
          <ThumbUpIcon />
        </button>
      </Hint>
      <Popover.Root open={asking} onOpenChange={setAsking}>
        <Popover.Anchor asChild>
          <span className="rating__anchor">
            <Hint text={downLabel}>
              <button
                type="button"
                className="answer-icon-button"
                aria-label={downLabel}
                aria-pressed={rating === "down"}
                onClick={thumbsDown}
              >
                <ThumbDownIcon />
              </button>
            </Hint>
          </span>
        </Popover.Anchor>
        <Popover.Portal>
          <Popover.Content
            className="rating-popover"
            side="bottom"
            align="end"
            sideOffset={6}
            collisionPadding={8}
            aria-label="What was off?"
          >
            <p className="rating-popover__title">What was off?</p>
            <p className="rating-popover__note">Mirel adjusts to what you keep telling it.</p>
            <div className="rating-popover__reasons">
              {RATING_REASONS.map(([reason, label]) => (
                <button
                  key={reason}
                  type="button"
                  className="answer-chip-button"
                  onClick={() => chooseReason(reason)}
                >
                  {label}
                </button>
              ))}
            </div>
            <button type="button" className="answer-link-button" onClick={() => setAsking(false)}>
              Skip
            </button>
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
    </span>
  );
}
