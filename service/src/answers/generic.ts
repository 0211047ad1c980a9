import type { QuestionType } from "../live/wire.js";
import { balancedBrackets } from "./code-samples.js";
import type { AnswerSpec } from "./spec.js";

/** Answers for questions no fixture scripted: a sound shape per question type. */
export function genericSpec(type: QuestionType | string, question: string): AnswerSpec {
  switch (type) {
    case "behavioral":
    case "leadership":
      return {
        paragraphs: [
          "At [company], we had [a situation that put the project at risk], and I was responsible for [your part in it].",
          "I started by [the first concrete step you took], then [how you brought the others along]. The key decision was [the trade-off you made and why].",
          "As a result, [a measurable outcome, e.g. the release shipped two weeks early]. What I took from it is [the lesson you apply today].",
        ],
        talking_points: [
          "Situation and stakes",
          "Your own actions, not the team's",
          "A number for the result",
          "What you'd repeat",
        ],
        key_points: [
          "Set the scene briefly",
          "Say what you did",
          "Give the measurable result",
          "Close with the lesson",
        ],
        example:
          "At [company] I [led the migration of the billing service] and [cut incidents by 40%].",
        follow_up: "What would you do differently next time?",
      };
    case "resume":
      return {
        paragraphs: [
          "I'm a [your role] with [n] years in [your field], most recently at [company] where I [your main achievement].",
          "Before that I [earlier experience], which is where I learned [a skill this role needs].",
          "I'm looking for [what you want next], which is why this role at [their company] fits.",
        ],
        talking_points: [
          "Present: role and headline achievement",
          "Past: the path that led here",
          "Future: why this role",
        ],
        key_points: ["Current role and achievement", "Earlier experience", "Why this role"],
        follow_up: "Which project are you proudest of?",
      };
    case "salary":
      return {
        paragraphs: [
          "Based on the scope of the role and what I'm seeing in the market, I'm looking for a base in the range of [your range].",
          "I'm flexible on the mix of base, equity and benefits, and the most important thing for me is [what matters most].",
        ],
        talking_points: ["Anchor with a researched range", "Stay flexible on the mix"],
        key_points: ["Give a range", "Show flexibility"],
        follow_up: "Is that within the band you have for this role?",
      };
    case "culture":
      return {
        paragraphs: [
          "What draws me here is [something specific about their product or mission], because [why it matters to you].",
          "I do my best work in teams that [a working style you value], and from what I've read about [their company] that's how you work.",
        ],
        talking_points: ["Be specific about them", "Connect it to how you work"],
        key_points: ["Something specific about them", "How you like to work"],
      };
    case "clarification":
      return {
        paragraphs: [
          "Just to make sure I answer the right thing: do you mean [your understanding of the question]?",
        ],
        talking_points: ["Restate the question", "Check the constraint that matters"],
      };
    case "coding":
      return {
        problem: question,
        paragraphs: [
          "I'd scan the input once and keep a stack of what still needs closing, so each item is handled in constant time.",
          "Every opening item is pushed; every closing item must match the top of the stack, otherwise the answer is false right away.",
          "At the end the input is valid only when the stack is empty.",
        ],
        talking_points: [
          "One pass with a stack",
          "Fail fast on a mismatch",
          "Empty stack at the end",
        ],
        key_points: ["Use a stack", "Check each closing item", "Stack empty at the end"],
        code: balancedBrackets,
        time_complexity: "O(n)",
        space_complexity: "O(n)",
        edge_cases: ["Empty input", "Only closing brackets", "Unclosed opening bracket at the end"],
        tests: [
          'is_balanced("") == True',
          'is_balanced("([]{})") == True',
          'is_balanced("(]") == False',
        ],
        trace: { input: '"([)]"', steps: ["push (", "push [", ") does not match [ → false"] },
        walkthrough: {
          intuition:
            "Brackets close in reverse order of opening, which is exactly what a stack gives me.",
          commentary: [
            "I map each closing bracket to its opener so the check is one lookup.",
            "In the loop I push openers and pop on closers, returning false on any mismatch.",
            "After the loop, leftovers on the stack mean something never closed.",
          ],
          complexity_defense:
            "Each character is pushed and popped at most once, so it's linear time, and the stack can hold every character in the worst case.",
        },
        follow_up: "How would you report the position of the first error?",
      };
    case "system_design":
      return {
        paragraphs: [
          "I'd start by pinning down the requirements: [expected load], [latency target] and [consistency needs].",
          "The core is a stateless API tier behind a load balancer, a primary store for [the main entity], and a cache for hot reads.",
          "For scale I'd partition by [a partition key], move slow work onto a queue, and add monitoring on the [key metrics].",
        ],
        talking_points: [
          "Clarify requirements first",
          "Simple core, then scale",
          "Name the bottleneck",
        ],
        key_points: ["Clarify requirements", "Stateless API and cache", "Partition and queue"],
        design: [
          {
            title: "API tier",
            text: "Stateless services behind a load balancer; scale horizontally.",
          },
          {
            title: "Storage",
            text: "A primary database with read replicas; partition by [key] when it grows.",
          },
          {
            title: "Async work",
            text: "A queue for slow or retryable tasks, with idempotent consumers.",
          },
        ],
        follow_up: "What happens when the cache goes down?",
      };
    default:
      return {
        paragraphs: [
          "In short: it depends on [the constraint that matters most here], but my default is [your default choice].",
          "The reason is [the main trade-off]. In practice I've used it for [a concrete case], and it held up because [why].",
          "Where it breaks down is [the limitation], and then I'd switch to [the alternative].",
        ],
        talking_points: [
          "Give the short answer first",
          "Explain the trade-off",
          "Say when you'd choose differently",
        ],
        key_points: ["Short answer first", "The main trade-off", "When to choose differently"],
        follow_up: "Can you give an example where that trade-off mattered?",
      };
  }
}
