// A form's outcome line: errors are announced at once, other news politely.
export function FormMessage({ error, info }: { error?: string | null; info?: string | null }) {
  if (error) {
    return (
      <p className="form-error" role="alert">
        {error}
      </p>
    );
  }
  if (info) {
    return (
      <p className="form-info" role="status">
        {info}
      </p>
    );
  }
  return null;
}
