// "Saved setup": pick one to apply it, save the current choices as a new one, update or delete.
import { useId, useState } from "react";
import type { Workspace } from "../api";
import { SETUP_NAME_MAX, workspaceLabel } from "./savedSetups";

export function SavedSetups(props: {
  workspaces: Workspace[] | null;
  selected: Workspace | null;
  changed: boolean;
  onSelect: (id: string | null) => void;
  onCreate: (name: string) => Promise<void>;
  onUpdate: () => Promise<void>;
  onDelete: () => Promise<void>;
  message: { text: string; error: boolean } | null;
}) {
  const id = useId();
  const [naming, setNaming] = useState(false);
  const [name, setName] = useState("");
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [busy, setBusy] = useState(false);
  const { workspaces, selected } = props;

  const run = async (action: () => Promise<void>) => {
    setBusy(true);
    try {
      await action();
    } finally {
      setBusy(false);
    }
  };

  const save = () =>
    run(async () => {
      if (!name.trim()) return;
      await props.onCreate(name.trim());
      setNaming(false);
      setName("");
    });

  return (
    <section className="saved-setups card" aria-labelledby={`${id}-title`}>
      <h2 id={`${id}-title`} className="saved-setups-title">
        Saved setup
      </h2>
      <label className="visually-hidden" htmlFor={`${id}-select`}>
        Saved setup
      </label>
      <select
        id={`${id}-select`}
        value={selected?.id ?? ""}
        onChange={(e) => {
          setConfirmDelete(false);
          props.onSelect(e.target.value || null);
        }}
      >
        <option value="">
          {workspaces && workspaces.length === 0
            ? "No saved setups yet"
            : "None — set up this session by hand"}
        </option>
        {(workspaces ?? []).map((w) => (
          <option key={w.id} value={w.id}>
            {workspaceLabel(w)}
          </option>
        ))}
      </select>
      {naming ? (
        <div className="row wrap saved-setups-name">
          <label className="visually-hidden" htmlFor={`${id}-name`}>
            Name of the setup
          </label>
          <input
            id={`${id}-name`}
            autoFocus
            value={name}
            maxLength={SETUP_NAME_MAX}
            placeholder="e.g. Google — Senior Security Engineer"
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") void save();
              if (e.key === "Escape") {
                setNaming(false);
                setName("");
              }
            }}
          />
          <button
            type="button"
            className="button small primary"
            disabled={busy || !name.trim()}
            onClick={() => void save()}
          >
            Save
          </button>
          <button type="button" className="button small" onClick={() => setNaming(false)}>
            Cancel
          </button>
        </div>
      ) : (
        <div className="row wrap">
          <button type="button" className="button small" onClick={() => setNaming(true)}>
            Save as new setup
          </button>
          {selected && (
            <>
              <button
                type="button"
                className="button small"
                disabled={busy || !props.changed}
                title={props.changed ? "Save the current choices into this setup" : "No changes"}
                onClick={() => void run(props.onUpdate)}
              >
                Update “{selected.name}”
              </button>
              <button
                type="button"
                className="button small ghost"
                onClick={() => setConfirmDelete(true)}
              >
                Delete
              </button>
            </>
          )}
        </div>
      )}
      {selected && confirmDelete && (
        <div className="notice warning" role="alert">
          <p>Delete “{selected.name}”? Documents and past sessions stay.</p>
          <div className="row wrap">
            <button
              type="button"
              className="button small danger"
              disabled={busy}
              onClick={() =>
                void run(async () => {
                  await props.onDelete();
                  setConfirmDelete(false);
                })
              }
            >
              Delete
            </button>
            <button type="button" className="button small" onClick={() => setConfirmDelete(false)}>
              Keep
            </button>
          </div>
        </div>
      )}
      {props.message && (
        <p
          className={props.message.error ? "form-error" : "muted small"}
          role={props.message.error ? "alert" : "status"}
        >
          {props.message.text}
        </p>
      )}
    </section>
  );
}
