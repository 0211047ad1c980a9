import { describe, expect, it, vi } from "vitest";
import { ShortcutRegistry, type ShortcutHost } from "./shortcutRegistry";
import { DEFAULT_SHORTCUTS } from "./shortcuts";

function fakeHost(taken: string[] = []) {
  const held = new Map<string, () => void>();
  const log: string[] = [];
  const host: ShortcutHost = {
    register: vi.fn(async (accelerator: string, onPressed: () => void) => {
      log.push(`register ${accelerator}`);
      if (taken.includes(accelerator))
        throw "Another application already uses this key combination.";
      held.set(accelerator, onPressed);
    }),
    unregister: vi.fn(async (list: string[]) => {
      log.push(`unregister ${list.join(",")}`);
      list.forEach((a) => held.delete(a));
    }),
    unregisterAll: vi.fn(async () => {
      log.push("unregister all");
      held.clear();
    }),
  };
  return { host, held, log };
}

describe("registering global shortcuts", () => {
  it("registers every action after unregistering all, and a press sends its action", async () => {
    const { host, held, log } = fakeHost();
    const actions: string[] = [];
    const registry = new ShortcutRegistry(host, (action) => actions.push(action));
    await registry.apply(DEFAULT_SHORTCUTS, true);
    expect(log[0]).toBe("unregister all");
    expect(held.size).toBe(9);
    held.get("CommandOrControl+Shift+1")?.();
    expect(actions).toEqual(["toggleWindow"]);
  });

  it("records failures, and disabling unregisters all and clears them", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { host, held } = fakeHost(["CommandOrControl+Alt+Up"]);
    const registry = new ShortcutRegistry(host, () => undefined);
    await registry.apply(DEFAULT_SHORTCUTS, true);
    expect([...registry.failures()]).toEqual(["CommandOrControl+Alt+Up"]);
    expect(warn).toHaveBeenCalledWith(
      "Global shortcut CommandOrControl+Alt+Up unavailable",
      "Another application already uses this key combination.",
    );
    await registry.apply(DEFAULT_SHORTCUTS, false);
    expect(held.size).toBe(0);
    expect(registry.failures().size).toBe(0);
    warn.mockRestore();
  });

  it("runs steps one after another and keeps going after a failing one", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { host, log } = fakeHost();
    vi.mocked(host.unregisterAll).mockRejectedValueOnce("bus gone");
    const registry = new ShortcutRegistry(host, () => undefined);
    const first = registry.apply(DEFAULT_SHORTCUTS, true);
    const second = registry.apply({ ...DEFAULT_SHORTCUTS, answer: "Alt+A" }, true);
    const torn = registry.teardown();
    await Promise.all([first, second, torn]);
    const starts = log.flatMap((line, i) => (line === "unregister all" ? [i] : []));
    expect(starts).toHaveLength(1);
    expect(log.filter((l) => l.startsWith("register"))).toHaveLength(18);
    expect(log.at(-1)).toMatch(/^unregister CommandOrControl\+Shift\+1,Alt\+A,/);
    warn.mockRestore();
  });
});
