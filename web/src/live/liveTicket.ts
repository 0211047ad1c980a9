// The default ticket source of a live view: the page's API client.

import { api } from "../api";

export function apiTicketGetter(sessionId: string): () => Promise<string> {
  return () => api.liveTicket(sessionId).then((answer) => answer.ticket);
}
