// The page's one shell store and the hook views use to read it.
import { createContext, useContext, useSyncExternalStore } from "react";
import { api, apiClient, currentToken, setToken } from "../api";
import { invoke } from "../bridge";
import { ShellStore } from "./shellStore";
import type { ShellState } from "./shellStore";

export function createShellStore(): ShellStore {
  return new ShellStore({ api, client: apiClient, invoke, getToken: currentToken, setToken });
}

export const ShellContext = createContext<ShellStore | null>(null);

export function useShellStore(): ShellStore {
  const store = useContext(ShellContext);
  if (!store) throw new Error("useShell needs the shell provider");
  return store;
}

/** The shell's state plus the store for its actions (navigate, signOut, …). */
export function useShell(): ShellState & { shell: ShellStore } {
  const store = useShellStore();
  const state = useSyncExternalStore(store.subscribe, store.getState);
  return { ...state, shell: store };
}
