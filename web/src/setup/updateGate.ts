// Before a session starts, a pending update may need installing first. The desktop
// integration replaces this placeholder; until then every start passes.

export async function passUpdateGate(): Promise<boolean> {
  return true;
}
