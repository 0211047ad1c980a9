#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/channel.h"
#include "common/json.h"
#include "common/result.h"

namespace mirel::bridge {

// Reads a command's arguments by key, in the order the command declares them. The first missing
// or malformed argument is remembered and every later read is skipped, so a wrapper reads all
// its arguments and then checks `ok()` once.
class ArgReader {
 public:
  ArgReader(std::string command, const Json& args, std::shared_ptr<PageOutlet> caller = nullptr);

  template <class T>
  T required(std::string_view key);

  // Absent and null both mean "not given".
  template <class T>
  std::optional<T> optional(std::string_view key);

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  Error error() const { return fail(*error_); }

 private:
  template <class T>
  std::optional<T> read(std::string_view key, bool required);
  void invalid(std::string_view key, const std::string& detail);

  std::string command_;
  const Json& args_;
  std::shared_ptr<PageOutlet> caller_;
  std::optional<std::string> error_;
};

// How a JSON value is described in a type mismatch ("integer `5`", "string \"x\"", "map").
std::string describe_json_value(const Json& value);

}  // namespace mirel::bridge
