// Build-time settings baked into the page. A development build talks to the local service;
// a release build passes the real addresses through the environment (the Makefile sets them).

export interface BuildSettings {
  apiUrl: string;
  retiredApiUrls: string[];
  webUrl: string;
}

const LOCAL_SERVICE = "http://127.0.0.1:8787";

export function buildSettings(env: NodeJS.ProcessEnv = process.env): BuildSettings {
  const apiUrl = env.MIREL_API_URL?.trim() || LOCAL_SERVICE;
  return {
    apiUrl,
    retiredApiUrls: (
      env.MIREL_RETIRED_API_URLS ??
      "https://mirel-api-us.hosting.invalid,https://mirel-api-eu.hosting.invalid"
    )
      .split(",")
      .map((url) => url.trim())
      .filter(Boolean),
    webUrl: env.MIREL_WEB_URL?.trim() || apiUrl,
  };
}

/** The `define` entries that expose the settings to the page as `__MIREL_BUILD__`. */
export function buildDefines(env: NodeJS.ProcessEnv = process.env): Record<string, string> {
  return { __MIREL_BUILD__: JSON.stringify(buildSettings(env)) };
}
