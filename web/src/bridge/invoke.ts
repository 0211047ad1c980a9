// Calls a host command by name. In a plain browser (development, Playwright) the scriptable
// BrowserHost answers instead.
import { browserHost } from "./browserHost";
import { deliverToChannel } from "./channel";
import { dispatchEvent } from "./events";
import { hostIpc } from "./ipc";

let installed = false;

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

export async function invoke<T = unknown>(cmd: string, args: object = {}): Promise<T> {
  const ipc = hostIpc();
  if (!ipc) return browserHost().invoke<T>(cmd, args);
  installHostHooks();
  const reply = JSON.parse(await ipc.post(JSON.stringify({ cmd, args }))) as {
    ok?: T;
    err?: unknown;
  };
  if ("err" in reply) throw reply.err;
  return reply.ok as T;
}

installHostHooks();
