// Calls a host command by name. In a plain browser (development, Playwright) a stand-in host
// answers instead; it plugs itself in with `plugStandInHost`, so this module knows no stand-in.
import { deliverToChannel } from "./channel";
import { dispatchEvent } from "./eventBus";
import { HostError, hostErrorOf } from "./hostError";
import { hostIpc } from "./ipc";

export interface StandInHost {
  invoke<T>(cmd: string, args: object): Promise<T>;
  /** The operating system the stand-in pretends to run on. */
  readonly platform: string;
}

let standIn: (() => StandInHost) | undefined;
let installed = false;

/** Lets a stand-in answer commands while no desktop host is present. */
export function plugStandInHost(get: () => StandInHost): void {
  standIn = get;
}

function installHostHooks(): void {
  const ipc = hostIpc();
  if (installed || !ipc) return;
  ipc.onChannel = deliverToChannel;
  ipc.onEvent = dispatchEvent;
  installed = true;
}

export function isDesktopHost(): boolean {
  return hostIpc() !== undefined;
}

/** The host's operating system (`windows`, `linux`, `macos`), or null when nobody says. */
export function hostPlatform(): string | null {
  const ipc = hostIpc();
  if (ipc) return typeof ipc.platform === "string" ? ipc.platform : null;
  return standIn?.().platform ?? null;
}

/** Runs a host command; a failure rejects with a HostError. */
export async function invoke<T = unknown>(cmd: string, args: object = {}): Promise<T> {
  const ipc = hostIpc();
  if (!ipc) {
    if (!standIn) throw new HostError(`Command ${cmd} not found`);
    return standIn().invoke<T>(cmd, args);
  }
  installHostHooks();
  const reply = JSON.parse(await ipc.post(JSON.stringify({ cmd, args }))) as {
    ok?: T;
    err?: unknown;
    kind?: unknown;
  };
  if ("err" in reply) throw hostErrorOf(reply.err, reply.kind);
  return reply.ok as T;
}

installHostHooks();
