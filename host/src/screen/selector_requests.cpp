/*
 * Keeps the one screenshot request the area selector serves and lets windows start, read, check
 * and clear it by their label. Only the main window may begin a request, only the selector may
 * read or check it, and either may clear it. Each of these goes through locked, so it runs under
 * the state's mutex. Once an exception escapes a locked body, the state stays poisoned and each
 * later call fails with kUnavailable. take_request_on_close empties and returns the request when
 * the selector window goes away.
 */
#include "screen/selector_requests.h"
#include "common/window_labels.h"

#include <algorithm>
#include <exception>

namespace mirel::screen {

namespace {

constexpr const char* kNotThisWindow = "Screenshot request is not available to this window.";
constexpr const char* kUnavailable = "Screenshot request is unavailable";

bool valid_identity(const std::string& id) {
  // An empty id and one of 37 characters both fail. "a-1" passes, while "a_1" fails on the
  // underscore.
  return !id.empty() && id.size() <= 36 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// Runs `body` under the state's lock; an exception that escapes marks the state poisoned for
// good, and a poisoned state refuses every later use.
template <class F>
auto locked(SelectorRequests& state, F body) -> decltype(body()) {
  std::lock_guard lock(state.mutex);
  // The body's return type must accept fail(...), which holds for each Result type used here.
  if (state.poisoned) return fail(kUnavailable);
  try {
    return body();
  } catch (...) {
    state.poisoned = true;
    // The exception is rethrown after poisoning, so the caller still sees it. The lock guard
    // releases the mutex during unwinding.
    throw;
  }
}

}  // namespace

Json selector_request_json(const SelectorRequest& request) {
  return Json{{"sessionId", request.session_id}, {"requestId", request.request_id}};
}

bool valid_request_identity(const SelectorRequest& request) {
  return valid_identity(request.session_id) && valid_identity(request.request_id);
}

Result<void> begin_request(SelectorRequests& state, const std::string& caller, bool selector_open,
                           const SelectorRequest& request) {
  if (caller != "main") return fail(kNotThisWindow);
  // These checks run before the lock. While a selector is open a new request is refused; with none
  // open, it replaces any current request.
  if (selector_open) return fail("Close the existing screenshot selector before starting another request.");
  if (!valid_request_identity(request)) return fail("Invalid screenshot request identity.");
  return locked(state, [&]() -> Result<void> {
    state.current = request;
    return {};
  });
}

Result<std::optional<SelectorRequest>> current_request(SelectorRequests& state, const std::string& caller) {
  if (caller != kSelectorLabel) return fail(kNotThisWindow);
  return locked(state, [&]() -> Result<std::optional<SelectorRequest>> { return state.current; });
}

Result<void> check_request(SelectorRequests& state, const std::string& caller, const SelectorRequest& request) {
  if (caller != kSelectorLabel) return fail(kNotThisWindow);
  return locked(state, [&]() -> Result<void> {
    // Both ids are compared, so the same session with an older request id is refused.
    if (state.current != request)
      return fail("This preview belongs to an earlier request. Retake it for the current session.");
    return {};
  });
}

Result<void> clear_request(SelectorRequests& state, const std::string& caller, const SelectorRequest& request) {
  if (caller != "main" && caller != kSelectorLabel) return fail("Window cannot clear screenshot requests.");
  return locked(state, [&]() -> Result<void> {
    // Only a matching request is cleared. A stale one leaves the current request in place and
    // still returns success.
    if (state.current == request) state.current.reset();
    return {};
  });
}

std::optional<SelectorRequest> take_request_on_close(SelectorRequests& state) {
  std::lock_guard lock(state.mutex);
  // Bypasses locked: a poisoned state yields nullopt rather than an error, and the request is
  // taken and emptied in one step.
  if (state.poisoned) return std::nullopt;
  return std::exchange(state.current, std::nullopt);
}

}  // namespace mirel::screen
