// The upcoming interviews from the job tracker, and the one whose context the setup uses: its
// role, company and documents. A job given when the screen opens is loaded at once.
import { useEffect, useEffectEvent, useState } from "react";
import { api, listItems, type InterviewContext, type TrackedApplication } from "../api";
import { errorText } from "../ui/errorText";
import { useMounted } from "../ui/useMounted";
import { interviewSelection } from "./documentSelection";
import { tzOffset, upcomingInterviews } from "./upcomingInterviews";
import type { DocumentsState } from "./useDocuments";

export const INTERVIEW_FAILED = "Couldn't load that interview.";

export interface InterviewContextState {
  upcoming: TrackedApplication[];
  interview: InterviewContext | null;
  /** The application being loaded, shown as "Loading…". */
  loadingId: string | null;
  error: string | null;
  load: (applicationId: string) => void;
  drop: () => void;
}

export function useInterviewContext(options: {
  jobId?: string;
  documents: DocumentsState;
  /** The loaded context's role and company go into the setup. */
  onLoaded: (context: InterviewContext) => void;
}): InterviewContextState {
  const { jobId, documents, onLoaded } = options;
  const [upcoming, setUpcoming] = useState<TrackedApplication[]>([]);
  const [interview, setInterview] = useState<InterviewContext | null>(null);
  const [loadingId, setLoadingId] = useState<string | null>(jobId ?? null);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMounted();

  const fetchInterview = (applicationId: string) => {
    documents.markChosen();
    return api
      .interviewSessionContext(applicationId, tzOffset())
      .then(async (context) => {
        // The context may have made the job post into a document: read the list again.
        const list = (await documents.reload()) ?? documents.docs ?? [];
        if (!mounted.current) return;
        setInterview(context);
        onLoaded(context);
        documents.setPicked(
          interviewSelection(context.document_ids ?? [], context.includes_resume ?? false, list),
        );
      })
      .catch((failure: unknown) => setError(errorText(failure, INTERVIEW_FAILED)))
      .finally(() => setLoadingId(null));
  };

  // Read once when the screen opens ("Loading…" from the first render for a given job).
  const loadGivenJob = useEffectEvent(() => {
    if (jobId) void fetchInterview(jobId);
  });
  useEffect(() => {
    const controller = new AbortController();
    api.jobTracker({ signal: controller.signal }).then(
      (answer) => setUpcoming(upcomingInterviews(listItems(answer), new Date())),
      // Without the tracker the screen simply shows no upcoming interviews.
      () => undefined,
    );
    loadGivenJob();
    return () => controller.abort();
  }, []);

  return {
    upcoming,
    interview,
    loadingId,
    error,
    load: (applicationId) => {
      setLoadingId(applicationId);
      setError(null);
      void fetchInterview(applicationId);
    },
    drop: () => setInterview(null),
  };
}
