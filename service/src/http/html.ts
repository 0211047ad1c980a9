import type { FastifyReply } from "fastify";

export const escapeHtml = (s: string) =>
  s.replace(
    /[&<>"']/g,
    (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]!,
  );

const style = `body{font-family:system-ui,sans-serif;background:#f4f4f5;color:#18181b;display:grid;
place-items:center;min-height:100vh;margin:0}main{background:#fff;border-radius:1rem;padding:2rem;
max-width:26rem;margin:1.5rem;box-shadow:0 1px 3px #0002}label{display:block;margin:.75rem 0 .25rem}
input{width:100%;box-sizing:border-box;padding:.5rem;font:inherit}button{margin:1rem .5rem 0 0;
padding:.5rem 1rem;font:inherit}.error{color:#b91c1c}`;

/** A small self-contained page (no scripts; forms may post here and redirect to the loopback). */
export function sendPage(reply: FastifyReply, status: number, title: string, inner: string) {
  return reply
    .code(status)
    .type("text/html; charset=utf-8")
    .header(
      "Content-Security-Policy",
      "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' http://127.0.0.1:*; frame-ancestors 'none'",
    )
    .header("Cache-Control", "no-store")
    .header("Referrer-Policy", "no-referrer")
    .send(
      `<!doctype html><html lang="en"><head><meta charset="utf-8"><meta name="viewport" ` +
        `content="width=device-width"><title>${escapeHtml(title)}</title><style>${style}</style>` +
        `</head><body><main>${inner}</main></body></html>`,
    );
}
