#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"

namespace mirel::screen {

// One live-session screenshot: the session it belongs to and the main page's id for it.
struct SelectorRequest {
  std::string session_id;
  std::string request_id;
  bool operator==(const SelectorRequest&) const = default;
};

// The screenshot request the area selector currently serves: at most one.
struct SelectorRequests {
  std::mutex mutex;
  std::optional<SelectorRequest> current;
  bool poisoned = false;  // an exception escaped while the lock was held
};

Json selector_request_json(const SelectorRequest& request);
// 1 to 36 ASCII letters, digits or '-', in both fields.
bool valid_request_identity(const SelectorRequest& request);

// The handshake, for the calling window `caller`. `selector_open` says whether a window
// labelled `region` exists.
Result<void> begin_request(SelectorRequests& state, const std::string& caller, bool selector_open,
                           const SelectorRequest& request);
Result<std::optional<SelectorRequest>> current_request(SelectorRequests& state, const std::string& caller);
Result<void> check_request(SelectorRequests& state, const std::string& caller, const SelectorRequest& request);
Result<void> clear_request(SelectorRequests& state, const std::string& caller, const SelectorRequest& request);
// The selector window is gone: the request it served, if any, ends.
std::optional<SelectorRequest> take_request_on_close(SelectorRequests& state);

}  // namespace mirel::screen
