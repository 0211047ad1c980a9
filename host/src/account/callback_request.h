#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace mirel::account {

// What one request to the loopback listener means for the attempt.
struct NotCallback {};  // anything but a GET of /callback with the right state
struct CallbackCode {
  std::string code;
};
struct CallbackError {
  std::string error;  // the service's error code, or "google"
};
using CallbackVerdict = std::variant<NotCallback, CallbackCode, CallbackError>;

// Judges the bytes read from one connection. `expected_state` is compared in constant time.
CallbackVerdict judge_callback_request(std::string_view request, std::string_view expected_state);

// Form decoding of one query name or value: `+` is a space, `%XY` that byte, any other `%` stays;
// the result is read as UTF-8 with replacement.
std::string decode_query_component(std::string_view text);

// Compares every byte whatever the first difference.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace mirel::account
