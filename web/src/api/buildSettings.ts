// Addresses fixed when the page is built (see build-settings.ts at the package root).

declare const __MIREL_BUILD__: {
  apiUrl: string;
  retiredApiUrls: string[];
  webUrl: string;
};

const BUILD = __MIREL_BUILD__;

/** The service's standard API endpoint, used when no custom server is set. */
export const STANDARD_API_URL: string = BUILD.apiUrl.replace(/\/+$/, "");
/** Regional endpoints that no longer exist; a stored address equal to one is ignored. */
export const RETIRED_API_URLS: readonly string[] = BUILD.retiredApiUrls.map((url) =>
  url.replace(/\/+$/, ""),
);
/** The service's web site, opened in the system browser. */
export const WEB_URL: string = BUILD.webUrl.replace(/\/+$/, "");
