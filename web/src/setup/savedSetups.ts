// Saved setups (workspaces): the choices one holds, whether the current ones differ, and the
// selector's entry text.
import type { Workspace, WorkspaceBody } from "../api";

export const SETUP_NAME_MAX = 120;

export type SetupChoices = Omit<WorkspaceBody, "name">;

export function workspaceLabel(w: Workspace): string {
  const n = w.session_count ?? 0;
  if (!n) return w.name;
  return `${w.name} · ${n} ${n === 1 ? "session" : "sessions"}`;
}

const norm = (value: string | null | undefined) => (value ?? "").trim();

/** Whether the current choices differ from the setup (documents compared as sets). */
export function differsFrom(w: Workspace, current: SetupChoices): boolean {
  const texts: Array<keyof SetupChoices> = [
    "company",
    "role",
    "session_type",
    "language",
    "answer_language",
    "length",
    "style",
    "notes",
  ];
  if (texts.some((k) => norm(w[k] as string | null | undefined) !== norm(current[k] as string)))
    return true;
  if ((w.auto_answer ?? true) !== current.auto_answer) return true;
  const saved = new Set(w.document_ids ?? []);
  const now = new Set(current.document_ids);
  return saved.size !== now.size || [...now].some((id) => !saved.has(id));
}
