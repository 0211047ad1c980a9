// Asking the user to confirm: any part of the page dispatches `mirel:confirm`; the dialog host
// mounted at the root answers through the `resolve` callback.

export interface ConfirmRequest {
  title: string;
  body?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  danger?: boolean;
  typeToConfirm?: string;
}

export interface ConfirmEventDetail extends ConfirmRequest {
  resolve: (confirmed: boolean) => void;
}

export const CONFIRM_EVENT = "mirel:confirm";

export function confirmAction(request: ConfirmRequest): Promise<boolean> {
  return new Promise((resolve) => {
    window.dispatchEvent(
      new CustomEvent<ConfirmEventDetail>(CONFIRM_EVENT, { detail: { ...request, resolve } }),
    );
  });
}
