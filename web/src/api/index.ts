// The page's single API client, bound to the base address chosen at page load.
import { ApiClient } from "./client";
import { createApi } from "./operations";
import { currentApiUrl } from "./serverUrl";
import { currentToken } from "./token";

export const apiClient = new ApiClient({ baseUrl: currentApiUrl(), getToken: currentToken });
export const api = createApi(apiClient);

export { ApiClient } from "./client";
export type { RequestOptions, UnauthorizedHandler } from "./client";
export { ApiError, isApiError, isCancelled, CANCELLED_MESSAGE } from "./apiError";
export { createApi } from "./operations";
export type { Api } from "./operations";
export { currentToken, setToken, tokenExpiryMs } from "./token";
export {
  validateServerUrl,
  effectiveApiUrl,
  switchServer,
  currentApiUrl,
  isCustomServer,
} from "./serverUrl";
export { STANDARD_API_URL, WEB_URL } from "./buildSettings";
export { withQuery, path } from "./query";
export * from "./types";
export { webUrl, reportProblemUrl, openInBrowser } from "./webLinks";
export type { LinkPlace } from "./webLinks";
export { googleFailureMessage, googleSignIn, cancelGoogleSignIn } from "./googleSignIn";
export type { GoogleCode } from "./googleSignIn";
export { signInExpiryWarning, durationText } from "./signInExpiry";
