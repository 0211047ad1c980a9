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
  kind?: string;
  created_at?: string;
  [field: string]: unknown;
}

export interface Workspace {
  id: string;
  name?: string;
  [field: string]: unknown;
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
