import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";

const src = path.resolve(import.meta.dirname, "../src");

/** Each source file and the source files it imports (types included). */
function importGraph(): Map<string, string[]> {
  const graph = new Map<string, string[]>();
  for (const rel of fs.readdirSync(src, { recursive: true }) as string[]) {
    if (!rel.endsWith(".ts")) continue;
    const file = path.join(src, rel);
    const deps = [...fs.readFileSync(file, "utf8").matchAll(/from\s+"(\.[^"]+)"/g)].map((m) =>
      path.resolve(path.dirname(file), m[1]!.replace(/\.js$/, ".ts")),
    );
    graph.set(file, deps);
  }
  return graph;
}

describe("the service's modules", () => {
  it("import one another one way, without a circle", () => {
    const graph = importGraph();
    const state = new Map<string, "open" | "done">();
    const circles: string[] = [];
    const visit = (file: string, trail: string[]) => {
      if (state.get(file) === "done") return;
      if (state.get(file) === "open") {
        const circle = trail.slice(trail.indexOf(file)).concat(file);
        circles.push(circle.map((f) => path.relative(src, f)).join(" → "));
        return;
      }
      state.set(file, "open");
      for (const dep of graph.get(file) ?? []) visit(dep, [...trail, file]);
      state.set(file, "done");
    };
    for (const file of graph.keys()) visit(file, []);
    expect(graph.size).toBeGreaterThan(50);
    expect(circles).toEqual([]);
  });
});
