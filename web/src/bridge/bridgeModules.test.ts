import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { browserHost, hostPlatform, invoke } from ".";

const dir = __dirname;

function localImports(file: string): string[] {
  const text = readFileSync(join(dir, file), "utf8");
  return [...text.matchAll(/^import[^;]*?from "\.\/([\w]+)";/gms)].map((m) => `${m[1]}.ts`);
}

describe("bridge modules", () => {
  it("import each other one way only", () => {
    const files = readdirSync(dir).filter((f) => f.endsWith(".ts") && !f.includes(".test."));
    const graph = new Map(files.map((f) => [f, localImports(f)]));
    const cycle = (start: string): string[] | null => {
      const walk = (file: string, path: string[]): string[] | null => {
        for (const next of graph.get(file) ?? []) {
          if (next === start) return [...path, next];
          if (!path.includes(next)) {
            const found = walk(next, [...path, next]);
            if (found) return found;
          }
        }
        return null;
      };
      return walk(start, [start]);
    };
    for (const file of files) expect(cycle(file), file).toBeNull();
    expect(graph.get("invoke.ts")).not.toContain("browserHost.ts");
  });
});

describe("hostPlatform and the stand-in", () => {
  afterEach(() => {
    delete (window as { __MIREL_IPC__?: unknown }).__MIREL_IPC__;
    browserHost().platform = "linux";
  });

  it("answers commands through the stand-in when no desktop host is present", async () => {
    browserHost().handle("app|version", () => "9.9.9");
    await expect(invoke("app|version")).resolves.toBe("9.9.9");
    browserHost().platform = "windows";
    expect(hostPlatform()).toBe("windows");
  });

  it("takes the platform from the desktop host, null when it does not say", () => {
    const ipc = { label: "main", post: async () => "{}", channel() {}, event() {} };
    Object.defineProperty(window, "__MIREL_IPC__", {
      value: { ...ipc, platform: "linux" },
      configurable: true,
    });
    expect(hostPlatform()).toBe("linux");
    Object.defineProperty(window, "__MIREL_IPC__", { value: ipc, configurable: true });
    expect(hostPlatform()).toBeNull();
  });
});
