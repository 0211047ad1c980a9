// The update gate before a session starts or resumes, with its questions shown in the page, and
// what the setup screen's Start button needs to know.
import { askChoice } from "./ChoiceDialogHost";
import { updateStore, useStore } from "./services";

/** Answers whether a session may start now (false while Mirel restarts to update). */
export function passUpdateGate(): Promise<boolean> {
  return updateStore.gate(askChoice);
}

/** True while Mirel installs an update: Start reads "Restarting to update…" and is disabled. */
export function useUpdateInstalling(): boolean {
  return useStore(updateStore).phase === "installing";
}

export const RESTARTING_TO_UPDATE = "Restarting to update…";
