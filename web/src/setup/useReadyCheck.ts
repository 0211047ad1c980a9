// Runs the network probe and the service's checks when the screen opens and on "Re-check".
import { useCallback, useEffect, useRef, useState } from "react";
import { api, apiClient, isCancelled } from "../api";
import { errorText } from "../ui/errorText";
import { invoke } from "../bridge";
import {
  probeItem,
  probeServer,
  serviceFailureItem,
  serviceItems,
  type CheckItem,
} from "./readyCheck";

export interface RemoteChecks {
  items: CheckItem[];
  checking: boolean;
  recheck: () => void;
}

export function useReadyCheck(): RemoteChecks {
  const [items, setItems] = useState<CheckItem[]>([]);
  const [checking, setChecking] = useState(true);
  const round = useRef(0);

  const run = useCallback(async (refresh: boolean) => {
    const mine = ++round.current;
    const version = String(await invoke<string>("app|version").catch(() => ""));
    const [ms, service] = await Promise.all([
      probeServer(apiClient.baseUrl),
      api.preflight(version, refresh).then(
        (answer) => serviceItems(answer?.checks),
        (failure: unknown) =>
          isCancelled(failure) ? [] : [serviceFailureItem(errorText(failure, ""))],
      ),
    ]);
    if (mine !== round.current) return;
    setItems([probeItem(ms), ...service]);
    setChecking(false);
  }, []);

  useEffect(() => {
    void run(false);
    return () => {
      // Answers arriving after the screen closed change nothing.
      round.current += 1;
    };
  }, [run]);

  return {
    items,
    checking,
    recheck: () => {
      setChecking(true);
      void run(true);
    },
  };
}
