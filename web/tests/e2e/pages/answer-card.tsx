// Test-only page: the answer card with a fixed answer, for Chromium checks and screenshots.
// Served by the dev server only; it is not an input of the production build.
import "@fontsource/inter/400.css";
import "@fontsource/inter/500.css";
import "@fontsource/inter/600.css";
import "@fontsource/inter/700.css";
import "@fontsource/jetbrains-mono/400.css";
import { createRoot } from "react-dom/client";
import { useState } from "react";
import { LocalSettingsStore } from "../../../src/bridge";
import { AnswerCard } from "../../../src/answer/AnswerCard";
import { DeliveryTip } from "../../../src/answer/delivery/DeliveryTip";
import { isReadingAloud } from "../../../src/answer/readAloud/readingSignal";
import {
  answerRecord,
  BEHAVIORAL_ANSWER,
  CODING_ANSWER,
  turn,
} from "../../../src/answer/testing/fixtures";
import "../../../src/styles.css";

declare global {
  interface Window {
    __answerCard?: { isReadingAloud: () => boolean; ratings: unknown[] };
  }
}

const params = new URLSearchParams(location.search);
const scenario = params.get("scenario") ?? "behavioral";
if (params.get("theme") === "dark") document.documentElement.classList.add("dark");
const ratings: unknown[] = [];
window.__answerCard = { isReadingAloud, ratings };
const store = new LocalSettingsStore(() => undefined);
const noop = () => {};

const question = turn("interviewer", "Tell me about a project you led.", 0, 4000);
const SCENARIOS = {
  behavioral: {
    question: question.text,
    answer: answerRecord({ size: "medium", spoken_from: 1, answer: BEHAVIORAL_ANSWER }),
    turns: [
      question,
      turn("candidate", "So um I led the payments migration to Kubernetes", 5000, 65_000),
      turn("candidate", "and uh basically we cut the deployment time, you know", 65_000, 127_000),
    ],
  },
  coding: {
    question:
      "Given an array of integers, return the indices of two numbers that add up to a target.",
    answer: answerRecord({
      source: "manual",
      size: "long",
      reasoning: "deep",
      answer: CODING_ANSWER,
    }),
    turns: [question],
  },
};

function Preview() {
  const chosen = scenario === "coding" ? SCENARIOS.coding : SCENARIOS.behavioral;
  const [pinned, setPinned] = useState(false);
  return (
    <div className="answer-preview">
      <p className="answer-preview__question">{chosen.question}</p>
      <AnswerCard
        answer={chosen.answer}
        autoAnswer
        pinned={pinned}
        onPin={(_, next) => setPinned(next)}
        resize={{ shorter: noop, longer: null }}
        onSimpler={noop}
        onRetry={noop}
        onCodingLanguage={scenario === "coding" ? noop : null}
        rateAnswer={async (...args) => {
          ratings.push(args);
        }}
        loadWalkthrough={async () => CODING_ANSWER.walkthrough}
        turns={chosen.turns}
        language={params.get("language") ?? "auto"}
        store={store}
      />
      <DeliveryTip turns={chosen.turns} active />
    </div>
  );
}

const root = document.getElementById("root");
if (root) createRoot(root).render(<Preview />);
