// Tooltip for a control. Each hint carries its own provider so any part of the card can be
// rendered on its own.
import * as Tooltip from "@radix-ui/react-tooltip";
import type { ReactElement } from "react";

export function Hint({ text, children }: { text: string; children: ReactElement }) {
  return (
    <Tooltip.Provider delayDuration={400}>
      <Tooltip.Root>
        <Tooltip.Trigger asChild>{children}</Tooltip.Trigger>
        <Tooltip.Portal>
          <Tooltip.Content className="answer-tooltip" sideOffset={4} collisionPadding={8}>
            {text}
          </Tooltip.Content>
        </Tooltip.Portal>
      </Tooltip.Root>
    </Tooltip.Provider>
  );
}
