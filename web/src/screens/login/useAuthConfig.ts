import { useEffect, useState } from "react";
import { api } from "../../api";
import type { AuthConfig } from "../../api";

/** The service's sign-in options; null until known (or when it can't be read). */
export function useAuthConfig(): AuthConfig | null {
  const [config, setConfig] = useState<AuthConfig | null>(null);
  useEffect(() => {
    let live = true;
    api.authConfig().then(
      (answer) => live && setConfig(answer),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return config;
}
