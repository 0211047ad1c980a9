// A host command's failure. The text is the host's own and is shown or logged as it is; the kind,
// when the host gives one, is what the page decides by.

/** The kinds the host names today. A newer host may name others: they count as no kind. */
export const HOST_ERROR_KINDS = {
  /** Something refused because Mirel is still listening (a session or the audio test). */
  captureActive: "capture-active",
  /** This copy is updated by its store and may not be replaced. */
  managedCopy: "managed-copy",
} as const;

export class HostError extends Error {
  override readonly name = "HostError";

  constructor(
    message: string,
    readonly kind: string | null = null,
  ) {
    super(message);
  }
}

/** The failure a host reply `{"err", "kind"}` stands for. */
export function hostErrorOf(err: unknown, kind?: unknown): HostError {
  return new HostError(String(err), typeof kind === "string" ? kind : null);
}

/** The kind of a host failure, or null for any other failure or one without a kind. */
export function hostErrorKind(error: unknown): string | null {
  return error instanceof HostError ? error.kind : null;
}
