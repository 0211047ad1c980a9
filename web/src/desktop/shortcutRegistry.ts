// Registers the global shortcuts with the host, one step after another on a single queue, and
// remembers which accelerators could not be registered.
import { Channel, invoke } from "../bridge";
import { SHORTCUTS, type ShortcutMap } from "./shortcuts";
import { SHORTCUT_EVENT, type ShortcutAction } from "./shortcutEvent";

/** The global-shortcut plugin of the shell. */
export interface ShortcutHost {
  register(accelerator: string, onPressed: () => void): Promise<void>;
  unregister(accelerators: string[]): Promise<void>;
  unregisterAll(): Promise<void>;
}

interface ShortcutMessage {
  shortcut?: string;
  state?: string;
}

export function hostShortcuts(): ShortcutHost {
  const channels = new Map<string, Channel<ShortcutMessage>>();
  const drop = (accelerator: string) => {
    channels.get(accelerator)?.close();
    channels.delete(accelerator);
  };
  return {
    async register(accelerator, onPressed) {
      const handler = new Channel<ShortcutMessage>((message) => {
        if (message?.state === "Pressed") onPressed();
      });
      try {
        await invoke("global_shortcut|register", { shortcuts: [accelerator], handler });
      } catch (error) {
        handler.close();
        throw error;
      }
      drop(accelerator);
      channels.set(accelerator, handler);
    },
    async unregister(accelerators) {
      await invoke("global_shortcut|unregister", { shortcuts: accelerators });
      accelerators.forEach(drop);
    },
    async unregisterAll() {
      await invoke("global_shortcut|unregister_all");
      [...channels.keys()].forEach(drop);
    },
  };
}

export function dispatchShortcut(action: ShortcutAction, target: EventTarget = window): void {
  target.dispatchEvent(new CustomEvent<ShortcutAction>(SHORTCUT_EVENT, { detail: action }));
}

type Listener = () => void;

export class ShortcutRegistry {
  private queue: Promise<void> = Promise.resolve();
  private failed = new Set<string>();
  private registered: string[] = [];
  private readonly listeners = new Set<Listener>();

  constructor(
    private readonly host: ShortcutHost,
    private readonly onAction: (action: ShortcutAction) => void = dispatchShortcut,
  ) {}

  /** Accelerators the host refused at the last registration. */
  failures = (): ReadonlySet<string> => this.failed;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private step(name: string, body: () => Promise<void>): Promise<void> {
    this.queue = this.queue.then(body).catch((error: unknown) => {
      console.warn("Global shortcuts:", name, error);
    });
    return this.queue;
  }

  private setFailed(next: Set<string>): void {
    this.failed = next;
    for (const listener of [...this.listeners]) listener();
  }

  /** Unregisters everything, then registers each action's accelerator unless disabled. */
  apply(map: ShortcutMap, enabled: boolean): Promise<void> {
    return this.step("apply", async () => {
      this.registered = [];
      await this.host.unregisterAll().catch((error: unknown) => {
        console.warn("Global shortcuts:", error);
      });
      if (!enabled) {
        this.setFailed(new Set());
        return;
      }
      const failed = new Set<string>();
      for (const spec of SHORTCUTS) {
        const accelerator = map[spec.action];
        if (this.registered.includes(accelerator)) continue;
        try {
          await this.host.register(accelerator, () => this.onAction(spec.action));
          this.registered.push(accelerator);
        } catch (error) {
          console.warn(`Global shortcut ${accelerator} unavailable`, error);
          failed.add(accelerator);
        }
      }
      this.setFailed(failed);
    });
  }

  /** Lets every combination go for a while (recording a new one), keeping the failure marks. */
  suspend(): Promise<void> {
    return this.step("suspend", async () => {
      this.registered = [];
      await this.host.unregisterAll();
    });
  }

  /** Unregisters what this registry registered. */
  teardown(): Promise<void> {
    return this.step("teardown", async () => {
      const mine = this.registered;
      this.registered = [];
      if (mine.length > 0) await this.host.unregister(mine);
    });
  }
}
