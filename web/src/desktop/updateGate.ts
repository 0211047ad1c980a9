// The update gate before a session starts or resumes, with its questions shown in the page.
import { askChoice } from "./ChoiceDialogHost";
import { updateStore } from "./services";

/** Answers whether a session may start now (false while Mirel restarts to update). */
export function passUpdateGate(): Promise<boolean> {
  return updateStore.gate(askChoice);
}
