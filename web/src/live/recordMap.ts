// Persistent string-keyed map (a hash array mapped trie). `set` returns a new map that shares
// every untouched node with the old one, so the reducer can update one transcript turn or answer
// of a long session without copying all the others, and older states stay unchanged.

interface Leaf<V> {
  readonly leaf: true;
  readonly hash: number;
  /** Entries whose keys share this hash (almost always one). */
  readonly entries: readonly (readonly [string, V])[];
}

interface Branch<V> {
  readonly leaf: false;
  readonly bitmap: number;
  readonly children: readonly Node<V>[];
}

type Node<V> = Leaf<V> | Branch<V>;

const BITS = 5;
const MASK = 31;

function hashKey(key: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < key.length; i++) {
    hash = Math.imul(hash ^ key.charCodeAt(i), 0x01000193);
  }
  return hash >>> 0;
}

function popcount(n: number): number {
  n = n - ((n >>> 1) & 0x55555555);
  n = (n & 0x33333333) + ((n >>> 2) & 0x33333333);
  return (Math.imul((n + (n >>> 4)) & 0x0f0f0f0f, 0x01010101) >>> 24) & 0xff;
}

const EMPTY_BRANCH: Branch<never> = { leaf: false, bitmap: 0, children: [] };

/** Joins two leaves with different hashes under a branch at `shift`. */
function join<V>(a: Leaf<V>, b: Leaf<V>, shift: number): Branch<V> {
  const fa = (a.hash >>> shift) & MASK;
  const fb = (b.hash >>> shift) & MASK;
  if (fa === fb) {
    return { leaf: false, bitmap: 1 << fa, children: [join(a, b, shift + BITS)] };
  }
  return {
    leaf: false,
    bitmap: (1 << fa) | (1 << fb),
    children: fa < fb ? [a, b] : [b, a],
  };
}

function insert<V>(
  node: Node<V>,
  shift: number,
  hash: number,
  key: string,
  value: V,
  added: { grew: boolean },
): Node<V> {
  if (node.leaf) {
    if (node.hash === hash) {
      const at = node.entries.findIndex(([k]) => k === key);
      const entries = node.entries.slice();
      if (at < 0) {
        entries.push([key, value]);
        added.grew = true;
      } else {
        entries[at] = [key, value];
      }
      return { leaf: true, hash, entries };
    }
    added.grew = true;
    return join(node, { leaf: true, hash, entries: [[key, value]] }, shift);
  }
  const bit = 1 << ((hash >>> shift) & MASK);
  const index = popcount(node.bitmap & (bit - 1));
  const children = node.children.slice();
  if ((node.bitmap & bit) === 0) {
    added.grew = true;
    children.splice(index, 0, { leaf: true, hash, entries: [[key, value]] });
    return { leaf: false, bitmap: node.bitmap | bit, children };
  }
  children[index] = insert(node.children[index] as Node<V>, shift + BITS, hash, key, value, added);
  return { leaf: false, bitmap: node.bitmap, children };
}

export class RecordMap<V> {
  private constructor(
    private readonly root: Node<V>,
    readonly size: number,
  ) {}

  static empty<V>(): RecordMap<V> {
    return new RecordMap<V>(EMPTY_BRANCH, 0);
  }

  static from<V>(entries: Iterable<readonly [string, V]>): RecordMap<V> {
    let map = RecordMap.empty<V>();
    for (const [key, value] of entries) map = map.set(key, value);
    return map;
  }

  get(key: string): V | undefined {
    const hash = hashKey(key);
    let node: Node<V> = this.root;
    let shift = 0;
    while (!node.leaf) {
      const bit = 1 << ((hash >>> shift) & MASK);
      if ((node.bitmap & bit) === 0) return undefined;
      node = node.children[popcount(node.bitmap & (bit - 1))] as Node<V>;
      shift += BITS;
    }
    if (node.hash !== hash) return undefined;
    for (const [k, v] of node.entries) if (k === key) return v;
    return undefined;
  }

  has(key: string): boolean {
    return this.get(key) !== undefined;
  }

  set(key: string, value: V): RecordMap<V> {
    const added = { grew: false };
    const root = insert(this.root, 0, hashKey(key), key, value, added);
    return new RecordMap(root, added.grew ? this.size + 1 : this.size);
  }
}
