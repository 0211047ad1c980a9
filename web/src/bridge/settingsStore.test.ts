import { describe, expect, it } from "vitest";
import { LocalSettingsStore } from "./settingsStore";

function failingStorage(failOn: Set<string>): Storage {
  const data = new Map<string, string>();
  return {
    get length() {
      if (failOn.has("length")) throw new Error("denied");
      return data.size;
    },
    key: (i) => [...data.keys()][i] ?? null,
    getItem: (k) => {
      if (failOn.has("get")) throw new Error("denied");
      return data.get(k) ?? null;
    },
    setItem: (k, v) => {
      if (failOn.has("set")) throw new Error("quota");
      data.set(k, v);
    },
    removeItem: (k) => void data.delete(k),
    clear: () => data.clear(),
  };
}

describe("LocalSettingsStore", () => {
  it("falls back to memory when writes throw, and prefers the memory entry on read", () => {
    const fail = new Set<string>();
    const storage = failingStorage(fail);
    const store = new LocalSettingsStore(() => storage);
    store.setItem("mirel.a", "stored");
    fail.add("set");
    store.setItem("mirel.a", "memory");
    expect(store.getItem("mirel.a")).toBe("memory");
    expect(storage.getItem("mirel.a")).toBe("stored");
    fail.delete("set");
    store.setItem("mirel.a", "again");
    expect(store.getItem("mirel.a")).toBe("again");
  });

  it("lists the union of both places and never throws", () => {
    const fail = new Set<string>();
    const storage = failingStorage(fail);
    const store = new LocalSettingsStore(() => storage);
    store.setItem("mirel.disk", "1");
    fail.add("set");
    store.setItem("mirel.mem", "2");
    expect(store.keys().sort()).toEqual(["mirel.disk", "mirel.mem"]);
    fail.add("get");
    fail.add("length");
    expect(store.getItem("mirel.disk")).toBeNull();
    expect(store.keys()).toEqual(["mirel.mem"]);
    expect(() => store.removeItem("mirel.mem")).not.toThrow();
    expect(store.getItem("mirel.mem")).toBeNull();
  });

  it("works with no storage at all", () => {
    const store = new LocalSettingsStore(() => undefined);
    store.setItem("mirel.x", "1");
    expect(store.getItem("mirel.x")).toBe("1");
    expect(store.keys()).toEqual(["mirel.x"]);
  });
});
