// The one question before a document is deleted, from setup or from Documents.
import type { DocumentRecord } from "../api";
import { confirmAction } from "../ui/confirm";
import { documentTitle } from "./documentSelection";

export function confirmDeleteDocument(doc: DocumentRecord): Promise<boolean> {
  return confirmAction({
    title: `Delete “${documentTitle(doc)}”?`,
    body: "It's removed from Documents too, with the facts Mirel read from it.",
    confirmLabel: "Delete",
    danger: true,
  });
}
