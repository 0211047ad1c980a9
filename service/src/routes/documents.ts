import { randomUUID } from "node:crypto";
import path from "node:path";
import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser } from "../auth/guard.js";
import { documentExtensions } from "../documents/extract.js";
import { documentKinds, documentRecord, type DocumentRow } from "../documents/store.js";
import { HttpError, notFound, ValidationError } from "../http/errors.js";
import { readUpload } from "../http/multipart.js";
import { BodyReader } from "../http/validate.js";
import { uploadedText } from "./uploaded-text.js";

const kindTitles: Record<string, string> = {
  resume: "Resume",
  job_description: "Job description",
  notes: "Notes",
  other: "Document",
};
const maxTextChars = 200_000;

export function documentRoutes(app: FastifyInstance, ctx: Ctx): void {
  const insert = (
    userId: string,
    title: string,
    filename: string | null,
    kind: string,
    text: string,
  ) => {
    const id = randomUUID();
    ctx.db
      .prepare(
        `INSERT INTO documents (id, user_id, title, filename, kind, status, text, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
      )
      .run(
        id,
        userId,
        title,
        filename,
        kind,
        text ? "ready" : "failed",
        text.slice(0, maxTextChars),
        ctx.now(),
      );
    return documentRecord(
      ctx.db.prepare("SELECT * FROM documents WHERE id = ?").get(id) as DocumentRow,
    );
  };

  app.get("/v1/documents", async (req) => {
    const user = requireUser(ctx, req);
    const rows = ctx.db
      .prepare("SELECT * FROM documents WHERE user_id = ? ORDER BY created_at DESC")
      .all(user.id) as DocumentRow[];
    return { documents: rows.map(documentRecord) };
  });

  app.post("/v1/documents", async (req, reply) => {
    const user = requireUser(ctx, req);
    const upload = await readUpload(req, "file");
    if (!upload.file)
      throw new ValidationError([
        { loc: ["body", "file"], msg: "Choose a file to upload.", type: "missing" },
      ]);
    const kind = upload.fields.kind ?? "other";
    if (!(documentKinds as readonly string[]).includes(kind))
      throw new ValidationError([
        {
          loc: ["body", "kind"],
          msg: `kind must be one of ${documentKinds.join(", ")}.`,
          type: "value_error",
        },
      ]);
    const filename = path.basename(upload.file.filename || "document.txt").slice(0, 200);
    const ext = path.extname(filename).toLowerCase();
    if (!(documentExtensions as readonly string[]).includes(ext))
      throw new HttpError(415, "unsupported_type", "Upload a PDF, DOCX, TXT or MD file.");
    const text = await uploadedText(upload.file.bytes, ext);
    const title =
      upload.fields.title?.trim().slice(0, 200) ||
      filename.replace(/\.[^.]+$/, "") ||
      kindTitles[kind]!;
    return reply.code(201).send(insert(user.id, title, filename, kind, text));
  });

  app.post("/v1/documents/text", async (req, reply) => {
    const user = requireUser(ctx, req);
    const r = new BodyReader(req.body);
    const title = r.string("title", { max: 200 });
    const kind = r.oneOf("kind", documentKinds) ?? "other";
    const text = r.requiredString("text", { min: 20, max: maxTextChars });
    r.done();
    return reply.code(201).send(insert(user.id, title || kindTitles[kind]!, null, kind, text!));
  });

  app.get("/v1/documents/:id", async (req) => {
    const user = requireUser(ctx, req);
    const row = ctx.db
      .prepare("SELECT * FROM documents WHERE id = ? AND user_id = ?")
      .get((req.params as { id: string }).id, user.id) as DocumentRow | undefined;
    if (!row) throw notFound("Document not found.");
    return { ...documentRecord(row), text: row.text };
  });

  app.delete("/v1/documents/:id", async (req, reply) => {
    const user = requireUser(ctx, req);
    const res = ctx.db
      .prepare("DELETE FROM documents WHERE id = ? AND user_id = ?")
      .run((req.params as { id: string }).id, user.id);
    if (!res.changes) throw notFound("Document not found.");
    return reply.code(204).send();
  });
}
