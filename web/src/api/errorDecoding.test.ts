import { describe, expect, it } from "vitest";
import { decodeErrorBody, requestIdOf } from "./errorDecoding";

const twelve = Array.from({ length: 12 }, (_, i) => ({ loc: ["body", "f", i], msg: `m${i}` }));

describe("decodeErrorBody", () => {
  it.each([
    [
      "error object with code",
      400,
      { error: { message: "Bad e-mail", code: "bad_email" } },
      { message: "Bad e-mail", code: "bad_email", details: {} },
    ],
    [
      "error object without string code",
      400,
      { error: { message: "Nope", code: 7 } },
      { message: "Nope", code: "http_error", details: {} },
    ],
    [
      "blank error message falls through to detail",
      400,
      { error: { message: "  " }, detail: "From detail" },
      { message: "From detail", code: "http_error", details: {} },
    ],
    [
      "detail string",
      409,
      { detail: "Already ended" },
      { message: "Already ended", code: "http_error", details: {} },
    ],
    [
      "detail object keeps the whole object as details",
      403,
      {
        detail: { message: "Verify first", code: "verify_email", challenge: "c1", email: "a@b.c" },
      },
      {
        message: "Verify first",
        code: "verify_email",
        details: { message: "Verify first", code: "verify_email", challenge: "c1", email: "a@b.c" },
      },
    ],
    [
      "validation list",
      422,
      {
        detail: [
          { loc: ["body", "email"], msg: "bad email" },
          { loc: ["query", "q", 0], msg: "too short" },
        ],
      },
      {
        message: "bad email; too short",
        code: "validation_error",
        details: { fields: ["email", "query.q.0"] },
      },
    ],
    [
      "validation list keeps the first ten messages",
      422,
      { detail: twelve },
      {
        message: twelve
          .slice(0, 10)
          .map((d) => d.msg)
          .join("; "),
        code: "validation_error",
        details: { fields: twelve.map((_, i) => `f.${i}`) },
      },
    ],
    [
      "validation messages are cut to 1000 characters",
      422,
      { detail: [{ msg: "x".repeat(1500) }] },
      { message: "x".repeat(1000), code: "validation_error", details: { fields: [] } },
    ],
    [
      "validation list without messages falls back to status",
      422,
      { detail: [{ msg: " " }] },
      { message: "Request failed (422).", code: "http_error", details: {} },
    ],
    [
      "empty list falls back to status",
      400,
      { detail: [] },
      { message: "Request failed (400).", code: "http_error", details: {} },
    ],
    [
      "401 without a body",
      401,
      null,
      { message: "Please sign in again.", code: "http_error", details: {} },
    ],
    [
      "403",
      403,
      { other: 1 },
      { message: "You don't have access to this.", code: "http_error", details: {} },
    ],
    ["404", 404, null, { message: "Not found.", code: "http_error", details: {} }],
    [
      "413 without a body",
      413,
      null,
      { message: "That file is too large.", code: "http_error", details: {} },
    ],
    [
      "429",
      429,
      null,
      { message: "Too many requests. Please try again later.", code: "http_error", details: {} },
    ],
    [
      "500",
      500,
      null,
      { message: "Mirel had a problem. Try again shortly.", code: "http_error", details: {} },
    ],
    [
      "503",
      503,
      "text",
      { message: "Mirel had a problem. Try again shortly.", code: "http_error", details: {} },
    ],
    [
      "other status",
      418,
      null,
      { message: "Request failed (418).", code: "http_error", details: {} },
    ],
  ])("%s", (_name, status, body, expected) => {
    expect(decodeErrorBody(status, body)).toEqual(expected);
  });
});

describe("requestIdOf", () => {
  it.each([
    ["req_1234.abc-XY", "req_1234.abc-XY"],
    ["short", null],
    ["x".repeat(65), null],
    ["has space 123", null],
    ["<script>1234", null],
  ])("%j → %j", (header, expected) => {
    expect(requestIdOf(new Headers({ "X-Request-ID": header }))).toBe(expected);
  });

  it("is null without the header", () => {
    expect(requestIdOf(new Headers())).toBeNull();
  });
});
