import { describe, expect, it } from "vitest";
import { LocalSettingsStore } from "./settingsStore";

type Fault = "set" | "get" | "remove" | "list" | "gone";
type Step = ["set", string, string] | ["remove", string] | ["fail", Fault] | ["heal", Fault];

/** Storage whose operations can be made to throw, or vanish altogether. */
function flakyStorage() {
  const data = new Map<string, string>();
  const faults = new Set<Fault>();
  const guard = (fault: Fault) => {
    if (faults.has(fault)) throw new DOMException("denied", "SecurityError");
  };
  const storage: Storage = {
    get length() {
      guard("list");
      return data.size;
    },
    key: (i) => [...data.keys()][i] ?? null,
    getItem: (k) => (guard("get"), data.get(k) ?? null),
    setItem: (k, v) => (guard("set"), void data.set(k, v)),
    removeItem: (k) => (guard("remove"), void data.delete(k)),
    clear: () => data.clear(),
  };
  return { data, faults, provide: () => (faults.has("gone") ? undefined : storage) };
}

describe("LocalSettingsStore semantics", () => {
  it.each<[string, Step[], Record<string, string | null>, string[], Record<string, string>]>([
    [
      "plain write and read",
      [["set", "mirel.a", "1"]],
      { "mirel.a": "1" },
      ["mirel.a"],
      { "mirel.a": "1" },
    ],
    [
      "a failed write keeps the value in memory",
      [
        ["fail", "set"],
        ["set", "mirel.a", "1"],
      ],
      { "mirel.a": "1" },
      ["mirel.a"],
      {},
    ],
    [
      "memory wins over storage on read",
      [
        ["set", "mirel.a", "disk"],
        ["fail", "set"],
        ["set", "mirel.a", "mem"],
      ],
      { "mirel.a": "mem" },
      ["mirel.a"],
      { "mirel.a": "disk" },
    ],
    [
      "a later successful write drops the memory entry",
      [
        ["fail", "set"],
        ["set", "mirel.a", "mem"],
        ["heal", "set"],
        ["set", "mirel.a", "disk"],
      ],
      { "mirel.a": "disk" },
      ["mirel.a"],
      { "mirel.a": "disk" },
    ],
    [
      "remove clears both places even when storage refuses",
      [
        ["set", "mirel.a", "disk"],
        ["fail", "set"],
        ["set", "mirel.b", "mem"],
        ["fail", "remove"],
        ["remove", "mirel.b"],
      ],
      { "mirel.a": "disk", "mirel.b": null },
      ["mirel.a"],
      { "mirel.a": "disk" },
    ],
    [
      "a refused removal of a stored value does not bring it back (switching servers)",
      [
        ["set", "mirel.apiUrl", "http://localhost:9000"],
        ["fail", "remove"],
        ["remove", "mirel.apiUrl"],
      ],
      { "mirel.apiUrl": null },
      [],
      { "mirel.apiUrl": "http://localhost:9000" },
    ],
    [
      "a write after a refused removal is read back",
      [
        ["set", "mirel.a", "old"],
        ["fail", "remove"],
        ["remove", "mirel.a"],
        ["set", "mirel.a", "new"],
      ],
      { "mirel.a": "new" },
      ["mirel.a"],
      { "mirel.a": "new" },
    ],
    [
      "unreadable storage reads as absent",
      [
        ["set", "mirel.a", "disk"],
        ["fail", "get"],
      ],
      { "mirel.a": null },
      ["mirel.a"],
      { "mirel.a": "disk" },
    ],
    [
      "keys is the union; memory only when storage can't be listed",
      [
        ["set", "mirel.a", "disk"],
        ["fail", "set"],
        ["set", "mirel.b", "mem"],
        ["fail", "list"],
      ],
      { "mirel.a": "disk", "mirel.b": "mem" },
      ["mirel.b"],
      { "mirel.a": "disk" },
    ],
    [
      "no storage at all: memory for the life of the page",
      [
        ["fail", "gone"],
        ["set", "mirel.a", "1"],
        ["set", "mirel.b", "2"],
        ["remove", "mirel.a"],
      ],
      { "mirel.a": null, "mirel.b": "2" },
      ["mirel.b"],
      {},
    ],
  ])("%s", (_name, steps, reads, keys, stored) => {
    const { data, faults, provide } = flakyStorage();
    const store = new LocalSettingsStore(provide);
    for (const step of steps) {
      if (step[0] === "set") expect(() => store.setItem(step[1], step[2])).not.toThrow();
      else if (step[0] === "remove") expect(() => store.removeItem(step[1])).not.toThrow();
      else if (step[0] === "fail") faults.add(step[1]);
      else faults.delete(step[1]);
    }
    for (const [key, value] of Object.entries(reads)) expect(store.getItem(key)).toBe(value);
    expect(store.keys().sort()).toEqual(keys);
    expect(Object.fromEntries(data)).toEqual(stored);
  });
});
