// "Follow on your phone": a read-only link to the session, as a QR code and as text.
import * as Popover from "@radix-ui/react-popover";
import { memo, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { errorText } from "../ui/errorText";
import { copyText as defaultCopy, type CopyText } from "../answer/clipboard";
import { useFlash } from "../answer/useFlash";
import { companionApi, companionLink, qrPath, type CompanionApi } from "./companion";
import { FormMessage } from "../ui/FormMessage";

const COPY_BLOCKED =
  "Couldn't copy the link: the browser blocked the clipboard. Scan the QR code instead.";

function QrCode({ text }: { text: string }) {
  const { size, d } = useMemo(() => qrPath(text), [text]);
  return (
    <svg
      className="companion-qr"
      viewBox={`0 0 ${size} ${size}`}
      role="img"
      aria-label="QR code of the phone link"
      shapeRendering="crispEdges"
    >
      <rect width={size} height={size} fill="#fff" />
      <path d={d} fill="#000" />
    </svg>
  );
}

export interface CompanionButtonProps {
  sessionId: string;
  disabled: boolean;
  /** Opened from elsewhere (the window options menu). */
  open: boolean;
  onOpenChange: (open: boolean) => void;
  service?: CompanionApi;
  copy?: CopyText;
}

export const CompanionButton = memo(function CompanionButton({
  sessionId,
  disabled,
  open,
  onOpenChange,
  service = companionApi,
  copy = defaultCopy,
}: CompanionButtonProps) {
  const [code, setCode] = useState<string | null>(null);
  const [busy, setBusy] = useState<"creating" | "stopping" | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [copied, flash] = useFlash();
  const asked = useRef(false);

  const create = useCallback(() => {
    setBusy("creating");
    setError(null);
    service.startCompanion(sessionId).then(
      (result) => {
        setCode(result.code);
        setBusy(null);
      },
      (failure: unknown) => {
        setError(errorText(failure, "Couldn't create a phone link."));
        setBusy(null);
      },
    );
  }, [service, sessionId]);

  const stop = () => {
    setBusy("stopping");
    setError(null);
    service.stopCompanion(sessionId).then(
      () => {
        setCode(null);
        setBusy(null);
      },
      (failure: unknown) => {
        setError(errorText(failure, "Couldn't stop sharing."));
        setBusy(null);
      },
    );
  };

  const changeOpen = (next: boolean) => onOpenChange(next);
  // Opened from the window options menu: create the link the same way a click would.
  // Each opening asks once; after "Stop sharing" the popover waits for "Try again".
  useEffect(() => {
    if (!open) asked.current = false;
    else if (!disabled && !code && !asked.current) {
      asked.current = true;
      create();
    }
  }, [open, disabled, code, create]);

  const link = code ? companionLink(code) : null;
  return (
    <Popover.Root open={open && !disabled} onOpenChange={changeOpen}>
      <Popover.Trigger
        className="icon-button companion-button"
        aria-label="Follow on your phone"
        title="Follow on your phone"
        disabled={disabled}
      >
        <svg viewBox="0 0 16 16" aria-hidden="true">
          <rect x="4" y="1.5" width="8" height="13" rx="1.5" />
          <line x1="7" y1="12" x2="9" y2="12" />
        </svg>
        {code && <span className="companion-dot" aria-label="Phone link active" />}
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content className="popover companion-popover" sideOffset={6} align="end">
          <h2 className="popover-title">Follow on your phone</h2>
          <p className="small">
            Scan with your phone’s camera to see each question and answer there. Read-only — nothing
            is recorded on the phone.
          </p>
          {busy === "creating" && <p className="muted small">Creating a link…</p>}
          {link && (
            <>
              <QrCode text={link} />
              <p className="companion-link">{link}</p>
              <div className="row wrap">
                <button
                  type="button"
                  className="button small"
                  onClick={() =>
                    copy(link).then(
                      () => flash("Copied"),
                      () => setError(COPY_BLOCKED),
                    )
                  }
                >
                  {copied ?? "Copy link"}
                </button>
                <button
                  type="button"
                  className="button small ghost"
                  disabled={busy !== null}
                  onClick={stop}
                >
                  Stop sharing
                </button>
              </div>
              <p className="muted small">
                Anyone with this link can watch until the session ends. Stop sharing to disconnect
                every phone.
              </p>
            </>
          )}
          {!link && busy === null && (
            <div className="row">
              <span className="muted small">No link yet</span>
              <button type="button" className="button small" onClick={create}>
                Try again
              </button>
            </div>
          )}
          <FormMessage error={error} />
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
});
