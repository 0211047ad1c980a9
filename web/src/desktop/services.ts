// The desktop integration's shared pieces: one of each per page.
import { useSyncExternalStore } from "react";
import { currentApiUrl } from "../api/serverUrl";
import { ShortcutRegistry, hostShortcuts } from "./shortcutRegistry";
import { UpdateStore, hostUpdates } from "./updates";
import { mainWindow } from "./windowControl";

export const appWindow = mainWindow();
export const shortcutRegistry = new ShortcutRegistry(hostShortcuts());
export const updateStore = new UpdateStore(hostUpdates, () => currentApiUrl());

interface Subscribable<T> {
  subscribe(listener: () => void): () => void;
  getState(): T;
}

export function useStore<T>(store: Subscribable<T>): T {
  return useSyncExternalStore(store.subscribe, store.getState);
}
