// "Close Mirel?": hide to the tray or quit, optionally remembered as the close action.
import * as Dialog from "@radix-ui/react-dialog";
import { useState } from "react";

export interface CloseDialogProps {
  liveSession: boolean;
  onHide: (remember: boolean) => void;
  onQuit: (remember: boolean) => void;
  onCancel: () => void;
}

export function CloseDialog({ liveSession, onHide, onQuit, onCancel }: CloseDialogProps) {
  const [remember, setRemember] = useState(false);
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onCancel()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-backdrop" />
        <Dialog.Content className="dialog close-dialog">
          <Dialog.Title className="dialog-title">Close Mirel?</Dialog.Title>
          <Dialog.Description className="dialog-body">
            Keep it ready in the tray, or quit completely.
          </Dialog.Description>
          {liveSession && (
            <p className="close-warning" role="alert">
              A session is running. Hide keeps it listening in the background; Quit ends it.
            </p>
          )}
          <div className="close-choices">
            <button type="button" className="button primary" onClick={() => onHide(remember)}>
              <span>Hide to tray</span>
              <span className="close-choice-note">Reopen from the tray or its shortcut</span>
            </button>
            <button type="button" className="button" onClick={() => onQuit(remember)}>
              Quit Mirel
            </button>
            <button type="button" className="button" onClick={onCancel}>
              Cancel
            </button>
          </div>
          <label className="check">
            <input
              type="checkbox"
              checked={remember}
              onChange={(event) => setRemember(event.target.checked)}
            />
            <span>Remember my choice (change it in Settings)</span>
          </label>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
