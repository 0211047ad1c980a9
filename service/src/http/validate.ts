import { ValidationError, type FieldProblem } from "./errors.js";

type Json = Record<string, unknown>;

/**
 * Reads typed fields out of a JSON body, collecting every problem so that one 422 answer
 * lists them all. Call `done()` after the reads.
 */
export class BodyReader {
  private readonly problems: FieldProblem[] = [];
  private readonly body: Json;

  constructor(
    body: unknown,
    private readonly where: string = "body",
  ) {
    if (body !== undefined && body !== null && (typeof body !== "object" || Array.isArray(body))) {
      this.problems.push({ loc: [where], msg: "Expected a JSON object.", type: "type_error" });
      this.body = {};
    } else {
      this.body = (body ?? {}) as Json;
    }
  }

  private fail(field: string, msg: string, type = "value_error"): undefined {
    this.problems.push({ loc: [this.where, field], msg, type });
    return undefined;
  }

  has(field: string): boolean {
    return this.body[field] !== undefined && this.body[field] !== null;
  }

  string(field: string, opts: { max?: number; min?: number; trim?: boolean } = {}) {
    const v = this.body[field];
    if (v === undefined || v === null) return undefined;
    if (typeof v !== "string") return this.fail(field, `${field} must be text.`, "type_error");
    const s = opts.trim === false ? v : v.trim();
    if (opts.max !== undefined && s.length > opts.max)
      return this.fail(field, `${field} must be at most ${opts.max} characters.`);
    if (opts.min !== undefined && s.length < opts.min)
      return this.fail(field, `${field} must be at least ${opts.min} characters.`);
    return s;
  }

  requiredString(field: string, opts: { max?: number; min?: number; trim?: boolean } = {}) {
    if (!this.has(field)) return this.fail(field, `${field} is required.`, "missing");
    return this.string(field, opts);
  }

  oneOf<T extends string>(field: string, allowed: readonly T[]): T | undefined {
    const v = this.body[field];
    if (v === undefined || v === null) return undefined;
    if (typeof v !== "string" || !(allowed as readonly string[]).includes(v))
      return this.fail(field, `${field} must be one of ${allowed.join(", ")}.`);
    return v as T;
  }

  boolean(field: string): boolean | undefined {
    const v = this.body[field];
    if (v === undefined || v === null) return undefined;
    if (typeof v !== "boolean") return this.fail(field, `${field} must be true or false.`);
    return v;
  }

  integer(field: string, min: number, max: number): number | undefined {
    const v = this.body[field];
    if (v === undefined || v === null) return undefined;
    if (typeof v !== "number" || !Number.isInteger(v) || v < min || v > max)
      return this.fail(field, `${field} must be a whole number from ${min} to ${max}.`);
    return v;
  }

  stringList(field: string, maxItems: number, maxLength = 200): string[] | undefined {
    const v = this.body[field];
    if (v === undefined || v === null) return undefined;
    if (!Array.isArray(v) || v.some((x) => typeof x !== "string" || x.length > maxLength))
      return this.fail(field, `${field} must be a list of texts.`, "type_error");
    if (v.length > maxItems)
      return this.fail(field, `${field} can hold at most ${maxItems} items.`);
    return v as string[];
  }

  object(field: string): Json | undefined {
    const v = this.body[field];
    if (v === undefined || v === null) return undefined;
    if (typeof v !== "object" || Array.isArray(v))
      return this.fail(field, `${field} must be an object.`, "type_error");
    return v as Json;
  }

  done(): void {
    if (this.problems.length) throw new ValidationError(this.problems);
  }
}
