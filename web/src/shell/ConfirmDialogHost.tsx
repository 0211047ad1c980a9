// Shows `mirel:confirm` requests one at a time. Escape, the backdrop and Cancel answer false.
import * as Dialog from "@radix-ui/react-dialog";
import { useEffect, useState } from "react";
import { CONFIRM_EVENT } from "../ui/confirm";
import type { ConfirmEventDetail } from "../ui/confirm";

interface Queued extends ConfirmEventDetail {
  id: number;
}

let nextId = 1;

export function ConfirmDialogHost() {
  const [queue, setQueue] = useState<Queued[]>([]);
  const [typed, setTyped] = useState("");
  const current = queue[0];

  useEffect(() => {
    const onConfirm = (event: Event) => {
      const detail = (event as CustomEvent<ConfirmEventDetail>).detail;
      if (detail && typeof detail.resolve === "function") {
        setQueue((q) => [...q, { ...detail, id: nextId++ }]);
      }
    };
    window.addEventListener(CONFIRM_EVENT, onConfirm);
    return () => window.removeEventListener(CONFIRM_EVENT, onConfirm);
  }, []);

  if (!current) return null;

  const answer = (confirmed: boolean) => {
    current.resolve(confirmed);
    setTyped("");
    setQueue((q) => q.slice(1));
  };
  const needed = current.typeToConfirm;
  const ready = needed === undefined || typed === needed;

  return (
    // A fresh dialog per request, so focus starts over for each one.
    <Dialog.Root key={current.id} open onOpenChange={(open) => !open && answer(false)}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-backdrop" />
        <Dialog.Content className="dialog" onSubmit={(event) => event.preventDefault()}>
          <Dialog.Title className="dialog-title">{current.title}</Dialog.Title>
          {current.body ? (
            <Dialog.Description className="dialog-body">{current.body}</Dialog.Description>
          ) : (
            <Dialog.Description className="visually-hidden">{current.title}</Dialog.Description>
          )}
          {needed !== undefined && (
            <label className="field">
              <span>
                Type <strong>{needed}</strong> to confirm
              </span>
              <input
                value={typed}
                autoFocus
                autoComplete="off"
                onChange={(event) => setTyped(event.target.value)}
                onKeyDown={(event) => {
                  if (event.key === "Enter" && typed === needed) {
                    event.preventDefault();
                    answer(true);
                  }
                }}
              />
            </label>
          )}
          <div className="dialog-actions">
            <button type="button" className="button" onClick={() => answer(false)}>
              {current.cancelLabel ?? "Cancel"}
            </button>
            <button
              type="button"
              className={current.danger ? "button danger" : "button primary"}
              disabled={!ready}
              onClick={() => answer(true)}
            >
              {current.confirmLabel ?? "Confirm"}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
