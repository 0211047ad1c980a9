// Saved setups: the list, the one in use (remembered across visits), and saving, updating and
// deleting from the current choices. A remembered setup is applied once both it and the
// documents are known.
import { useEffect, useEffectEvent, useRef, useState } from "react";
import { api, isCancelled, listItems, type DocumentRecord, type Workspace } from "../api";
import { KEYS, settings } from "../bridge";
import { errorText } from "../ui/errorText";
import { differsFrom, type SetupChoices } from "./savedSetups";

export interface SetupMessage {
  text: string;
  error: boolean;
}

export interface SavedSetupsState {
  workspaces: Workspace[] | null;
  workspaceId: string | null;
  selected: Workspace | null;
  /** Whether the current choices differ from the selected setup. */
  changed: boolean;
  message: SetupMessage | null;
  select: (id: string | null) => void;
  create: (name: string) => Promise<void>;
  update: () => Promise<void>;
  remove: () => Promise<void>;
}

export function useSavedSetups(options: {
  /** A job given on opening wins over the remembered setup. */
  jobGiven: boolean;
  docs: DocumentRecord[] | null;
  choices: SetupChoices;
  /** Puts a setup's choices on the form; `keepType` leaves the session type as it is. */
  apply: (w: Workspace, keepType: boolean) => void;
  /** The session type was given on opening, so a remembered setup keeps it. */
  typeGiven: boolean;
}): SavedSetupsState {
  const { docs, choices, apply, typeGiven } = options;
  const [workspaces, setWorkspaces] = useState<Workspace[] | null>(null);
  const [workspaceId, setWorkspaceId] = useState<string | null>(null);
  const [message, setMessage] = useState<SetupMessage | null>(null);
  const pending = useRef(options.jobGiven ? null : settings.getItem(KEYS.workspaceId));

  useEffect(() => {
    const controller = new AbortController();
    api.listWorkspaces({ signal: controller.signal }).then(
      (answer) => setWorkspaces(listItems(answer)),
      (failure: unknown) => {
        if (isCancelled(failure)) return;
        setWorkspaces([]);
        setMessage({ text: errorText(failure, "Couldn't load saved setups."), error: true });
      },
    );
    return () => controller.abort();
  }, []);

  const choose = (w: Workspace, keepType: boolean) => {
    settings.setItem(KEYS.workspaceId, w.id);
    setWorkspaceId(w.id);
    setMessage(null);
    apply(w, keepType);
  };
  const forget = () => {
    settings.removeItem(KEYS.workspaceId);
    setWorkspaceId(null);
  };

  const applyRemembered = useEffectEvent((w: Workspace) => choose(w, typeGiven));
  useEffect(() => {
    const remembered = pending.current;
    if (!remembered || docs === null || workspaces === null) return;
    pending.current = null;
    const w = workspaces.find((x) => x.id === remembered);
    if (w) applyRemembered(w);
    else settings.removeItem(KEYS.workspaceId);
  }, [docs, workspaces]);

  const selected = workspaces?.find((w) => w.id === workspaceId) ?? null;

  return {
    workspaces,
    workspaceId,
    selected,
    changed: selected ? differsFrom(selected, choices) : false,
    message,
    select: (id) => {
      const w = id ? workspaces?.find((x) => x.id === id) : undefined;
      if (w) {
        choose(w, false);
      } else {
        forget();
        setMessage(null);
      }
    },
    create: async (name) => {
      setMessage(null);
      try {
        const made = await api.createWorkspace({ name, ...choices });
        setWorkspaces((list) => [...(list ?? []), made]);
        settings.setItem(KEYS.workspaceId, made.id);
        setWorkspaceId(made.id);
        setMessage({ text: "Saved.", error: false });
      } catch (failure) {
        setMessage({ text: errorText(failure, "Couldn't save the setup."), error: true });
      }
    },
    update: async () => {
      if (!selected) return;
      setMessage(null);
      try {
        const saved = await api.updateWorkspace(selected.id, { name: selected.name, ...choices });
        setWorkspaces((list) => (list ?? []).map((w) => (w.id === saved.id ? saved : w)));
        setMessage({ text: "Setup updated.", error: false });
      } catch (failure) {
        setMessage({ text: errorText(failure, "Couldn't update the setup."), error: true });
      }
    },
    remove: async () => {
      if (!selected) return;
      setMessage(null);
      try {
        await api.deleteWorkspace(selected.id);
        setWorkspaces((list) => (list ?? []).filter((w) => w.id !== selected.id));
        forget();
        setMessage({ text: "Setup deleted. Past sessions are kept.", error: false });
      } catch (failure) {
        setMessage({ text: errorText(failure, "Couldn't delete the setup."), error: true });
      }
    },
  };
}
