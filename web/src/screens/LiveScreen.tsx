// Placeholder for the live view; the live panel module replaces it.
import type { SessionRecord } from "../api";
import { useShell } from "../shell";

export function LiveScreen({ session }: { session: SessionRecord; launch: unknown }) {
  const { shell } = useShell();
  return (
    <main className="screen live-screen">
      <h1>Live session</h1>
      <p className="muted">Session {session.id}</p>
      <button type="button" className="button" onClick={() => shell.navigate({ name: "home" })}>
        Leave
      </button>
    </main>
  );
}
