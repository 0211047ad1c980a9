// libFuzzer target for the loopback listener's request parser: whatever a local client sends,
// judging it must not crash and may only yield the outcomes the sign-in knows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "account/callback_request.h"
#include "account/utf8.h"

namespace {

bool is_error_code(const std::string& e) {
  if (e.empty() || e.size() > 32) return false;
  for (char c : e)
    if (!(c == '_' || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mirel::account;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte picks how much of the rest is the expected state, so states vary too.
  const std::size_t state_length = size ? static_cast<std::uint8_t>(input[0]) % 48 : 0;
  const std::string_view rest = size ? input.substr(1) : input;
  const std::string_view state = rest.substr(0, std::min(state_length, rest.size()));
  const std::string_view request = rest.substr(state.size());

  const CallbackVerdict verdict = judge_callback_request(request, state);
  if (const auto* code = std::get_if<CallbackCode>(&verdict)) {
    if (code->code.empty() || code->code.size() > 200 || !is_valid_utf8(code->code)) std::abort();
  } else if (const auto* error = std::get_if<CallbackError>(&verdict)) {
    if (error->error != "google" && !is_error_code(error->error)) std::abort();
  }
  if (!is_valid_utf8(decode_query_component(request))) std::abort();
  if (!is_valid_utf8(utf8_lossy(request))) std::abort();
  return 0;
}
