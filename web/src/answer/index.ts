// What the live panel uses from the answer card.
export { AnswerCard } from "./AnswerCard";
export type { AnswerCardProps } from "./AnswerCard";
export type { ResizeActions } from "./AnswerHeader";
export type { RateAnswer } from "./rating/useRatings";
export type { Rating, RatingReason } from "./labels";
export type { WalkthroughLoader } from "./code/useWalkthrough";
export { DeliveryTip } from "./delivery/DeliveryTip";
export type { TurnLike } from "./turns";
export { isReadingAloud, onReadingAloudChange } from "./readAloud/readingSignal";
