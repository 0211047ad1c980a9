export function BootScreen() {
  return (
    <main className="boot" aria-busy="true">
      <span className="spinner" aria-hidden="true" />
      <p>Starting Mirel…</p>
    </main>
  );
}
