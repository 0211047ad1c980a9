// A question with a few answers, asked from anywhere in the page (the update gate uses it).
import * as Dialog from "@radix-ui/react-dialog";
import { useEffect, useState } from "react";
import type { GateQuestion } from "./updates";

const CHOICE_EVENT = "mirel:desktop-choice";

interface ChoiceRequest extends GateQuestion {
  resolve: (choice: string | null) => void;
}

/** Shows the question; resolves with the chosen id, or null when dismissed. */
export function askChoice(question: GateQuestion): Promise<string | null> {
  return new Promise((resolve) => {
    window.dispatchEvent(
      new CustomEvent<ChoiceRequest>(CHOICE_EVENT, { detail: { ...question, resolve } }),
    );
  });
}

export function ChoiceDialogHost() {
  const [queue, setQueue] = useState<ChoiceRequest[]>([]);
  const current = queue[0];

  useEffect(() => {
    const onAsk = (event: Event) => {
      const detail = (event as CustomEvent<ChoiceRequest>).detail;
      if (detail) setQueue((q) => [...q, detail]);
    };
    window.addEventListener(CHOICE_EVENT, onAsk);
    return () => window.removeEventListener(CHOICE_EVENT, onAsk);
  }, []);

  if (!current) return null;
  const answer = (choice: string | null) => {
    current.resolve(choice);
    setQueue((q) => q.slice(1));
  };
  return (
    <Dialog.Root open onOpenChange={(open) => !open && answer(null)}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-backdrop" />
        <Dialog.Content className="dialog">
          <Dialog.Title className="dialog-title">{current.title}</Dialog.Title>
          <Dialog.Description className="dialog-body">{current.body}</Dialog.Description>
          <div className="dialog-actions">
            {current.choices.map((choice) => (
              <button
                key={choice.id}
                type="button"
                className={choice.primary ? "button primary" : "button"}
                onClick={() => answer(choice.id)}
              >
                {choice.label}
              </button>
            ))}
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
