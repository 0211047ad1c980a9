// Before a session starts, a pending update may need installing first. The desktop
// integration's updater store replaces these placeholders; until then every start passes and
// no update is ever installing.

export async function passUpdateGate(): Promise<boolean> {
  return true;
}

/** True while an update installs: Start then reads "Restarting to update…" and is disabled. */
export function useUpdateInstalling(): boolean {
  return false;
}
