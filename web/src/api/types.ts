// Records the service sends back, as far as the page reads them.

export interface User {
  id?: string;
  name: string | null;
  email: string;
  email_verified: boolean;
  approval_pending: boolean;
  country?: string | null;
  live_languages?: string[];
  store_transcripts: boolean;
}

/** The answer of every sign-in step: a token and user, or a request for the next step. */
export interface SignInResult {
  access_token?: string;
  user?: User;
  two_factor_required?: boolean;
  challenge?: string;
}

export interface AuthConfig {
  google: boolean;
  email_verification: string;
}

export interface ResendAnswer {
  status: string;
  resend_in?: number;
}

/** The e-mail status poll: a sign-in result, or `status` while still pending. */
export type EmailStatusAnswer = SignInResult & { status?: string };

export interface SessionRecord {
  id: string;
  title?: string | null;
  type?: string;
  role?: string | null;
  company?: string | null;
  status?: string;
  created_at?: string;
  ended_at?: string | null;
  [field: string]: unknown;
}

export interface DocumentRecord {
  id: string;
  title?: string | null;
  name?: string | null;
  filename?: string | null;
  kind?: string;
  /** `ready`, `processing`, or a failure. */
  status?: string;
  created_at?: string;
  [field: string]: unknown;
}

/** A saved setup's choices, as sent to create or update it. */
export interface WorkspaceBody {
  name: string;
  company: string | null;
  role: string | null;
  session_type: string;
  language: string;
  answer_language: string | null;
  length: string;
  style: string;
  auto_answer: boolean;
  notes: string | null;
  document_ids: string[];
}

export interface Workspace extends Partial<Omit<WorkspaceBody, "name">> {
  id: string;
  name: string;
  session_count?: number;
}

/** An application in the user's job tracker. */
export interface TrackedApplication {
  id: string;
  company: string;
  title: string;
  status: string;
  status_changed_at?: string | null;
  next_round?: {
    id: string;
    label: string;
    stage?: string;
    starts_at: string | null;
    revision?: number;
  } | null;
}

/** What an interview session for a tracked application starts from. */
export interface InterviewContext {
  application_id: string;
  interview_round_id?: string;
  interview_round_revision?: number;
  title: string;
  company?: string | null;
  role?: string | null;
  round_label?: string | null;
  interview_stage?: string | null;
  key_requirements?: string[];
  tech_stack?: string[];
  notes?: string | null;
  document_ids?: string[];
  includes_resume?: boolean;
  loaded?: string[];
}

export interface PreflightAnswer {
  checks: Array<Record<string, unknown>>;
  [field: string]: unknown;
}

/** Lists may come bare or wrapped in an object; both are accepted. */
export type ListAnswer<T> = T[] | { items?: T[]; sessions?: T[]; documents?: T[] };

export function listItems<T>(answer: ListAnswer<T> | undefined): T[] {
  if (!answer) return [];
  if (Array.isArray(answer)) return answer;
  return answer.items ?? answer.sessions ?? answer.documents ?? [];
}
