// The chat with the assistant: the user's messages, the replies, and the input. It takes the chat
// items with their reply records only, so an answer streaming elsewhere does not redraw it.
import { memo, useState, type RefObject } from "react";
import {
  answerCardNote,
  chatCancelNote,
  type AnswerRecord,
  type LiveState,
  type UserChatItem,
} from "../live";

export type ChatEntry =
  { kind: "user"; item: UserChatItem } | { kind: "reply"; id: string; answer: AnswerRecord };

export function sameEntries(a: readonly ChatEntry[], b: readonly ChatEntry[]): boolean {
  if (a.length !== b.length) return false;
  return a.every((entry, i) => {
    const other = b[i]!;
    if (entry.kind === "user") return other.kind === "user" && other.item === entry.item;
    return other.kind === "reply" && other.answer === entry.answer && other.id === entry.id;
  });
}

export function chatEntries(state: Pick<LiveState, "chat" | "answers">): ChatEntry[] {
  const entries: ChatEntry[] = [];
  for (const item of state.chat) {
    if (item.kind === "user") entries.push({ kind: "user", item });
    else {
      const answer = state.answers.get(item.answer_id);
      if (answer) entries.push({ kind: "reply", id: item.id, answer });
    }
  }
  return entries;
}

const EMPTY_TEXT =
  "Ask for a rewrite, an example, or anything else — Mirel uses this session’s context.";
const QUICK_PROMPTS = [
  "Make it shorter",
  "Give an example",
  "Rewrite in STAR format",
  "What should I say next?",
];

function UserMessage({ item, onSend }: { item: UserChatItem; onSend: (text: string) => void }) {
  return (
    <li className="chat-item chat-item--user">
      <p>{item.text}</p>
      {item.unanswered && (
        <p className="chat-note">
          {item.unanswered.reason}
          {item.unanswered.retryable && (
            <>
              {" "}
              <button type="button" className="button link" onClick={() => onSend(item.text)}>
                Send again
              </button>
            </>
          )}
        </p>
      )}
    </li>
  );
}

function Reply({ answer, onSend }: { answer: AnswerRecord; onSend: (text: string) => void }) {
  const content = answer.answer;
  const again = (label: string) =>
    answer.prompt ? (
      <>
        {" "}
        <button
          type="button"
          className="button link"
          onClick={() => answer.prompt && onSend(answer.prompt)}
        >
          {label}
        </button>
      </>
    ) : null;
  const failure = answer.status === "failed" ? answerCardNote(answer) : null;
  const cancelled = chatCancelNote(answer);
  return (
    <li className="chat-item chat-item--reply">
      {answer.status === "streaming" && !answer.has_content && <p className="muted">Thinking…</p>}
      {answer.has_content && answer.status !== "failed" && (
        <>
          {content.direct_answer && <p>{content.direct_answer}</p>}
          {content.talking_points.length > 0 && (
            <ul>
              {content.talking_points.map((point, index) => (
                <li key={index}>{point}</li>
              ))}
            </ul>
          )}
          {content.code && <pre className="chat-code">{content.code.content}</pre>}
          {(content.time_complexity || content.space_complexity) && (
            <p className="muted small">
              {[
                content.time_complexity && `Time ${content.time_complexity}`,
                content.space_complexity && `Space ${content.space_complexity}`,
              ]
                .filter(Boolean)
                .join(" · ")}
            </p>
          )}
        </>
      )}
      {failure && (
        <p className="chat-note" role="alert">
          {failure.text}
          {failure.tryAgain && again("Try again")}
        </p>
      )}
      {cancelled && (
        <p className="chat-note">
          {cancelled.text}
          {cancelled.askAgain && again("Ask again")}
        </p>
      )}
    </li>
  );
}

export interface ChatPanelProps {
  entries: readonly ChatEntry[];
  ended: boolean;
  onSend: (text: string) => void;
  inputRef?: RefObject<HTMLTextAreaElement | null>;
}

export const ChatPanel = memo(
  function ChatPanel({ entries, ended, onSend, inputRef }: ChatPanelProps) {
    const [draft, setDraft] = useState("");
    const send = (text: string) => {
      if (ended || !text.trim()) return;
      onSend(text);
    };
    const item = (entry: ChatEntry) =>
      entry.kind === "user" ? (
        <UserMessage key={entry.item.id} item={entry.item} onSend={send} />
      ) : (
        <Reply key={entry.id} answer={entry.answer} onSend={send} />
      );

    return (
      <section className="chat" aria-label="Chat">
        {entries.length === 0 ? (
          <p className="muted small">{EMPTY_TEXT}</p>
        ) : (
          <ol className="chat-list" aria-live="polite" aria-relevant="additions">
            {entries.map(item)}
          </ol>
        )}
        <div className="chat-prompts">
          {QUICK_PROMPTS.map((prompt) => (
            <button
              key={prompt}
              type="button"
              className="button small ghost"
              disabled={ended}
              onClick={() => send(prompt)}
            >
              {prompt}
            </button>
          ))}
        </div>
        <label className="visually-hidden" htmlFor="chat-input">
          Ask Mirel
        </label>
        <textarea
          ref={inputRef}
          id="chat-input"
          className="chat-input"
          rows={1}
          placeholder="Ask anything…"
          value={draft}
          disabled={ended}
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== "Enter" || event.shiftKey || event.ctrlKey || event.metaKey) return;
            event.preventDefault();
            const text = draft.trim();
            if (!text) return;
            send(text);
            setDraft("");
          }}
        />
      </section>
    );
  },
  (before, after) =>
    sameEntries(before.entries, after.entries) &&
    before.ended === after.ended &&
    before.onSend === after.onSend &&
    before.inputRef === after.inputRef,
);
