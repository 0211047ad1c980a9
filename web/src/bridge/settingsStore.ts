// Preference store over local storage that never throws: when storage is unavailable or an
// access fails, values live in memory for the life of the page. A removal storage refused is
// remembered in memory as well, so the stale stored value never reads back.

export interface SettingsStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
  keys(): string[];
}

function defaultStorage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

export class LocalSettingsStore implements SettingsStore {
  /** null marks a key removed here while storage still holds it. */
  private readonly memory = new Map<string, string | null>();
  private readonly storage: () => Storage | undefined;

  constructor(storage: () => Storage | undefined = defaultStorage) {
    this.storage = storage;
  }

  getItem(key: string): string | null {
    if (this.memory.has(key)) return this.memory.get(key) ?? null;
    try {
      return this.storage()?.getItem(key) ?? null;
    } catch {
      return null;
    }
  }

  setItem(key: string, value: string): void {
    try {
      const storage = this.storage();
      if (!storage) throw new Error("no storage");
      storage.setItem(key, value);
      this.memory.delete(key);
    } catch {
      this.memory.set(key, value);
    }
  }

  removeItem(key: string): void {
    try {
      this.storage()?.removeItem(key);
      this.memory.delete(key);
    } catch {
      this.memory.set(key, null);
    }
  }

  keys(): string[] {
    const all = new Set(this.memory.keys());
    try {
      const storage = this.storage();
      for (let i = 0; storage && i < storage.length; i++) {
        const key = storage.key(i);
        if (key !== null) all.add(key);
      }
    } catch {
      // Memory keys are all we can list.
    }
    return [...all].filter((key) => this.memory.get(key) !== null);
  }
}

export const settings: SettingsStore = new LocalSettingsStore();
