// Preference store over local storage that never throws: when storage is unavailable or an
// access fails, values live in memory for the life of the page.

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
  private readonly memory = new Map<string, string>();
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
    this.memory.delete(key);
    try {
      this.storage()?.removeItem(key);
    } catch {
      // Nothing stored there to remove.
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
    return [...all];
  }
}

export const settings: SettingsStore = new LocalSettingsStore();
