// Every named service operation the desktop page uses, as typed functions over the client.
import type { ApiClient, RequestOptions } from "./client";
import { path, withQuery } from "./query";
import type {
  AuthConfig,
  DocumentRecord,
  EmailStatusAnswer,
  InterviewContext,
  ListAnswer,
  PreflightAnswer,
  ResendAnswer,
  SessionRecord,
  SignInResult,
  TrackedApplication,
  User,
  Workspace,
  WorkspaceBody,
} from "./types";

/** Long-running answer generation (defense notes and files). */
export const DEFENSE_TIMEOUT_MS = 150_000;

type Extra = Pick<RequestOptions, "signal" | "timeoutMs">;

const json = (body: unknown) => JSON.stringify(body);

export function createApi(client: ApiClient) {
  const post = <T>(url: string, body?: unknown, extra: Extra = {}) =>
    client.call<T>(url, {
      method: "POST",
      body: body === undefined ? undefined : json(body),
      ...extra,
    });

  return {
    login: (email: string, password: string) =>
      post<SignInResult>("/v1/auth/login", { email, password }),
    loginSecondStep: (code: string, challenge: string | null | undefined) =>
      post<SignInResult>("/v1/auth/login/2fa", { code, challenge: challenge ?? null }),
    desktopExchange: (code: string, verifier: string) =>
      post<SignInResult>("/v1/auth/desktop/exchange", { code, verifier }),
    me: (extra: Extra = {}) => client.call<User>("/v1/auth/me", extra),
    authConfig: () => client.call<AuthConfig>("/v1/auth/config"),
    requestVerification: () => post<unknown>("/v1/auth/verify-email/request"),
    verifyEmailCode: (code: string, challenge: string) =>
      post<SignInResult>("/v1/auth/verify-email/code", { code, challenge }),
    resendEmailCode: (challenge: string) =>
      post<ResendAnswer>("/v1/auth/verify-email/resend", { challenge }),
    emailStatus: (challenge: string) =>
      post<EmailStatusAnswer>("/v1/auth/verify-email/status", { challenge }),
    logoutAll: () => post<unknown>("/v1/auth/logout-all"),
    updatePrivacy: (changes: { store_transcripts?: boolean }) =>
      client.call<User>("/v1/auth/me/privacy", { method: "PATCH", body: json(changes) }),

    createSession: (options: Record<string, unknown>) =>
      post<SessionRecord>("/v1/sessions", options),
    getSession: (id: string, extra: Extra = {}) =>
      client.call<SessionRecord>(path`/v1/sessions/${id}`, extra),
    listSessions: (extra: Extra = {}) =>
      client.call<ListAnswer<SessionRecord>>("/v1/sessions", extra),
    endSession: (id: string) => post<unknown>(path`/v1/sessions/${id}/end`),
    liveTicket: (id: string, extra: Extra = {}) =>
      post<{ ticket: string }>(path`/v1/sessions/${id}/live-ticket`, undefined, extra),
    uploadScreenshot: (id: string, png: Blob, extra: Extra = {}) => {
      const form = new FormData();
      form.append("image", png, "screenshot.png");
      return client.call<unknown>(path`/v1/sessions/${id}/screenshots`, {
        method: "POST",
        body: form,
        ...extra,
      });
    },
    /** A null rating removes the one given before. */
    rateAnswer: (
      id: string,
      answerId: string,
      rating: "up" | "down" | null,
      reason?: string | null,
    ) =>
      client.call<unknown>(path`/v1/sessions/${id}/answers/${answerId}/feedback`, {
        method: "PUT",
        body: json({ rating, reason: reason ?? null }),
      }),
    spokenWalkthrough: (id: string, answerId: string) =>
      post<unknown>(path`/v1/sessions/${id}/answers/${answerId}/walkthrough`),
    defenseNotes: (id: string, notes: string, extra: Extra = {}) =>
      post<unknown>(
        path`/v1/sessions/${id}/defense`,
        { notes },
        {
          timeoutMs: DEFENSE_TIMEOUT_MS,
          ...extra,
        },
      ),
    defenseFile: (id: string, file: File, notes: string, extra: Extra = {}) => {
      const form = new FormData();
      form.append("file", file, file.name);
      form.append("notes", notes);
      return client.call<unknown>(path`/v1/sessions/${id}/defense-file`, {
        method: "POST",
        body: form,
        timeoutMs: DEFENSE_TIMEOUT_MS,
        ...extra,
      });
    },
    preflight: (appVersion: string, refresh = false, extra: Extra = {}) =>
      client.call<PreflightAnswer>(
        withQuery("/v1/preflight", { app_version: appVersion, refresh: refresh ? "true" : null }),
        extra,
      ),

    listDocuments: (extra: Extra = {}) =>
      client.call<ListAnswer<DocumentRecord>>("/v1/documents", extra),
    uploadDocument: (file: File, kind: string, extra: Extra = {}) => {
      const form = new FormData();
      form.append("file", file, file.name);
      form.append("kind", kind);
      return client.call<DocumentRecord>("/v1/documents", { method: "POST", body: form, ...extra });
    },
    createTextDocument: (title: string, kind: string, text: string) =>
      post<DocumentRecord>("/v1/documents/text", { title, kind, text }),
    deleteDocument: (id: string) =>
      client.call<unknown>(path`/v1/documents/${id}`, { method: "DELETE" }),
    listWorkspaces: (extra: Extra = {}) =>
      client.call<ListAnswer<Workspace>>("/v1/workspaces", extra),
    createWorkspace: (body: WorkspaceBody) => post<Workspace>("/v1/workspaces", body),
    updateWorkspace: (id: string, body: WorkspaceBody) =>
      client.call<Workspace>(path`/v1/workspaces/${id}`, { method: "PUT", body: json(body) }),
    deleteWorkspace: (id: string) =>
      client.call<unknown>(path`/v1/workspaces/${id}`, { method: "DELETE" }),
    jobTracker: (extra: Extra = {}) =>
      client.call<ListAnswer<TrackedApplication>>("/v1/jobs/tracker", extra),
    /** `tzOffset`: minutes ahead of UTC (minus the page's time-zone offset). */
    interviewSessionContext: (applicationId: string, tzOffset: number, extra: Extra = {}) =>
      post<InterviewContext>(
        withQuery(path`/v1/jobs/tracker/${applicationId}/session-context`, {
          tz_offset: String(tzOffset),
        }),
        undefined,
        extra,
      ),
  };
}

export type Api = ReturnType<typeof createApi>;
