// The documents step's data: the list, the ticked ids and the add/delete actions.
import { useCallback, useEffect, useRef, useState } from "react";
import { api, isCancelled, listItems, type DocumentRecord } from "../api";
import { errorText } from "../ui/errorText";
import {
  defaultSelection,
  MAX_DOCUMENTS,
  MAX_FILE_BYTES,
  MIN_TEXT_CHARS,
  toggleDocument,
} from "./documentSelection";

export const LOAD_FAILED = "Couldn’t load documents.";
export const TOO_BIG = "That file is over 10 MB.";
export const TOO_SHORT = "Paste at least a few sentences (20+ characters).";

export interface DocumentsState {
  docs: DocumentRecord[] | null;
  loadError: string | null;
  picked: string[];
  setPicked: (ids: string[]) => void;
  toggle: (doc: DocumentRecord, on: boolean) => void;
  /** Someone (a job, a saved setup, the user) chose already: no default selection. */
  markChosen: () => void;
  /** Reads the list again; the new list, or null when that failed. */
  reload: () => Promise<DocumentRecord[] | null>;
  upload: (file: File, kind: string) => Promise<string | null>;
  paste: (title: string, kind: string, text: string) => Promise<string | null>;
  remove: (doc: DocumentRecord) => Promise<string | null>;
}

export function useDocuments(): DocumentsState {
  const [docs, setDocs] = useState<DocumentRecord[] | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [picked, setPickedState] = useState<string[]>([]);
  const chosen = useRef(false);
  const pickedRef = useRef<string[]>([]);

  const setPicked = useCallback((ids: string[]) => {
    pickedRef.current = ids;
    setPickedState(ids);
  }, []);

  const received = useCallback(
    (list: DocumentRecord[]) => {
      setDocs(list);
      setLoadError(null);
      if (!chosen.current) {
        chosen.current = true;
        setPicked(defaultSelection(list));
      }
      return list;
    },
    [setPicked],
  );

  const failed = useCallback((failure: unknown) => {
    if (!isCancelled(failure)) setLoadError(errorText(failure, LOAD_FAILED));
    return null;
  }, []);

  const load = useCallback(
    (signal?: AbortSignal): Promise<DocumentRecord[] | null> =>
      api
        .listDocuments({ signal })
        .then((answer) => received(listItems(answer)))
        .catch(failed),
    [received, failed],
  );

  useEffect(() => {
    const controller = new AbortController();
    api
      .listDocuments({ signal: controller.signal })
      .then((answer) => received(listItems(answer)), failed);
    return () => controller.abort();
  }, [received, failed]);

  /** Reloads, then ticks the new document when there is room. */
  const added = async (doc: DocumentRecord) => {
    const list = await load();
    const now = pickedRef.current;
    const fresh = list?.find((d) => d.id === doc.id) ?? doc;
    if (now.length < MAX_DOCUMENTS) setPicked(toggleDocument(now, fresh, true));
  };

  return {
    docs,
    loadError,
    picked,
    setPicked: (ids) => {
      chosen.current = true;
      setPicked(ids);
    },
    toggle: (doc, on) => {
      chosen.current = true;
      setPicked(toggleDocument(pickedRef.current, doc, on));
    },
    markChosen: () => {
      chosen.current = true;
    },
    reload: () => load(),
    upload: async (file, kind) => {
      if (file.size > MAX_FILE_BYTES) return TOO_BIG;
      try {
        await added(await api.uploadDocument(file, kind));
        return null;
      } catch (failure) {
        return `Upload failed: ${errorText(failure, "Something went wrong.")}`;
      }
    },
    paste: async (title, kind, text) => {
      if (text.trim().length < MIN_TEXT_CHARS) return TOO_SHORT;
      try {
        await added(await api.createTextDocument(title, kind, text));
        return null;
      } catch (failure) {
        return `Couldn't save: ${errorText(failure, "Something went wrong.")}`;
      }
    },
    remove: async (doc) => {
      try {
        await api.deleteDocument(doc.id);
        setPicked(pickedRef.current.filter((id) => id !== doc.id));
        await load();
        return null;
      } catch (failure) {
        return `Couldn't delete: ${errorText(failure, "Something went wrong.")}`;
      }
    },
  };
}
