import type { Db } from "../db/open.js";
import type { AnswerContent, QuestionRecord } from "./wire.js";

/** What a live session keeps in the database for History, ratings and walkthroughs. */
export class SessionLog {
  constructor(
    private readonly db: Db,
    private readonly sessionId: string,
    private readonly storeTranscripts: boolean,
  ) {}

  turn(t: { turn_id: string; speaker: string; text: string; start_ms: number; end_ms: number }) {
    if (!this.storeTranscripts) return;
    this.db
      .prepare(
        `INSERT OR REPLACE INTO turns (session_id, turn_id, speaker, text, start_ms, end_ms)
         VALUES (?, ?, ?, ?, ?, ?)`,
      )
      .run(this.sessionId, t.turn_id, t.speaker, t.text, t.start_ms, t.end_ms);
  }

  speaker(turnId: string, speaker: string) {
    this.db
      .prepare("UPDATE turns SET speaker = ? WHERE session_id = ? AND turn_id = ?")
      .run(speaker, this.sessionId, turnId);
  }

  question(q: QuestionRecord, now: number) {
    this.db
      .prepare(
        `INSERT OR REPLACE INTO questions (session_id, question_id, record, created_at)
         VALUES (?, ?, ?, ?)`,
      )
      .run(this.sessionId, q.question_id, JSON.stringify(q), now);
  }

  answer(a: {
    answer_id: string;
    question_id: string;
    source: string;
    status: string;
    content: AnswerContent;
    now: number;
  }) {
    this.db
      .prepare(
        `INSERT INTO answers (session_id, answer_id, question_id, source, status, content, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?)
         ON CONFLICT (session_id, answer_id) DO UPDATE SET status = excluded.status,
           content = excluded.content`,
      )
      .run(
        this.sessionId,
        a.answer_id,
        a.question_id,
        a.source,
        a.status,
        JSON.stringify(a.content),
        a.now,
      );
  }

  answerStatus(answerId: string, status: string) {
    this.db
      .prepare("UPDATE answers SET status = ? WHERE session_id = ? AND answer_id = ?")
      .run(status, this.sessionId, answerId);
  }
}
