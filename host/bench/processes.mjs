// Process trees and their memory, read from /proc: shared by the benchmarks that measure the app
// with every process it started (WebKit's web and network processes).
import { readFileSync, readdirSync } from "node:fs";

/** The kernel's name of a process (first 15 bytes), or "" when it is gone. */
export function comm(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
}

/** Every process below `root`. */
export function descendants(root) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone
    }
  }
  const found = [];
  const walk = (pid) => {
    for (const [child, parent] of parents) {
      if (parent === pid) {
        found.push(child);
        walk(child);
      }
    }
  };
  walk(root);
  return found;
}

function kilobytes(text, field) {
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(text);
  return match ? Number(match[1]) : 0;
}

/**
 * Memory of one process in kB: `pss` (shared pages split between the processes that map them),
 * `rss` (all its resident pages) and `anon` (its resident anonymous pages: heap and stacks, where
 * a leak shows). Null when the process is gone.
 */
export function memory(pid) {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const status = readFileSync(`/proc/${pid}/status`, "utf8");
    return { pss: kilobytes(rollup, "Pss"), rss: kilobytes(status, "VmRSS"), anon: kilobytes(status, "RssAnon") };
  } catch {
    return null;
  }
}

/**
 * Memory of `root` and every process below it, summed per process name (the host first), e.g.
 * `Map { "mirel-test" => {pss, rss, anon}, "WebKitWebProces" => … }`.
 */
export function treeMemory(root) {
  const byName = new Map();
  for (const pid of [root, ...descendants(root)]) {
    const used = memory(pid);
    if (!used) continue;
    const name = pid === root ? "host" : comm(pid) || String(pid);
    const sum = byName.get(name) ?? { pss: 0, rss: 0, anon: 0 };
    byName.set(name, { pss: sum.pss + used.pss, rss: sum.rss + used.rss, anon: sum.anon + used.anon });
  }
  return byName;
}

/** The sum over a `treeMemory` result. */
export function total(tree) {
  const sum = { pss: 0, rss: 0, anon: 0 };
  for (const used of tree.values()) for (const key of Object.keys(sum)) sum[key] += used[key];
  return sum;
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
