import { describe, expect, it } from "vitest";
import { RecordMap } from "./recordMap";

/** FNV-1a, as the map hashes keys; used here only to find two keys that collide. */
function fnv(key: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < key.length; i++) hash = Math.imul(hash ^ key.charCodeAt(i), 0x01000193);
  return hash >>> 0;
}

function collidingKeys(): [string, string] {
  const seen = new Map<number, string>();
  for (let i = 0; ; i++) {
    const key = `k${i}`;
    const other = seen.get(fnv(key));
    if (other !== undefined) return [other, key];
    seen.set(fnv(key), key);
  }
}

describe("RecordMap", () => {
  it("agrees with a native Map over many keys and overwrites", () => {
    let map = RecordMap.empty<number>();
    const reference = new Map<string, number>();
    for (let i = 0; i < 5000; i++) {
      const key = `turn-${(i * 7919) % 3000}`;
      map = map.set(key, i);
      reference.set(key, i);
    }
    expect(map.size).toBe(reference.size);
    for (const [key, value] of reference) expect(map.get(key)).toBe(value);
    expect(map.get("turn-absent")).toBeUndefined();
  });

  it("leaves older versions unchanged", () => {
    const one = RecordMap.from([["a", 1]]);
    const two = one.set("a", 2).set("b", 3);
    expect([one.get("a"), one.get("b"), one.size]).toEqual([1, undefined, 1]);
    expect([two.get("a"), two.get("b"), two.size]).toEqual([2, 3, 2]);
  });

  it("keeps keys whose hashes collide apart", () => {
    const [a, b] = collidingKeys();
    const map = RecordMap.from([
      [a, "first"],
      [b, "second"],
    ]).set(a, "again");
    expect([map.get(a), map.get(b), map.size]).toEqual(["again", "second", 2]);
  });
});
