/*
 * Converts a command's JSON argument object into typed values. Each read looks the key up and
 * treats absence, and mostly null, as not given. It then converts by target type: strings,
 * booleans and doubles directly, integers with range checks, and channel strings into a Channel
 * bound to the calling page. The first failure is stored as a message naming the key and command.
 * The member templates are explicitly instantiated only for the types listed at the end.
 */
#include "bridge/args.h"

#include <charconv>
#include <limits>

namespace mirel::bridge {

namespace {

// A channel argument is this prefix followed by a decimal id, as in "__CHANNEL__:7".
constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// Supplies the type name used in error messages; only the specialisations below exist, so reading
// any other T does not compile.
template <class T>
struct Expect;
template <>
struct Expect<std::string> {
  static constexpr const char* name = "a string";
};
template <>
struct Expect<bool> {
  static constexpr const char* name = "a boolean";
};
template <>
struct Expect<std::uint64_t> {
  static constexpr const char* name = "u64";
};
template <>
struct Expect<std::uint32_t> {
  static constexpr const char* name = "u32";
};
template <>
struct Expect<std::int64_t> {
  static constexpr const char* name = "i64";
};
template <>
struct Expect<std::int32_t> {
  static constexpr const char* name = "i32";
};
template <>
struct Expect<double> {
  static constexpr const char* name = "f64";
};
template <>
struct Expect<Json> {
  static constexpr const char* name = "any value";
};
template <>
struct Expect<Channel> {
  static constexpr const char* name = "a channel";
};

std::string mismatch(const Json& value, const char* expected) {
  return "invalid type: " + describe_json_value(value) + ", expected " + expected;
}

// Unsigned JSON values need only the upper bound; signed ones need both. For u32, 4294967296 fails
// the max check and -5 falls below min 0. For i32, -5 passes.
template <class Int>
Result<Int> to_integer(const Json& value) {
  const char* expected = Expect<Int>::name;
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
      return fail("invalid value: integer `" + std::to_string(v) + "`, expected " + expected);
    return static_cast<Int>(v);
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    // The `v > 0` guard keeps a negative value from being cast to a huge unsigned number before
    // the comparison.
    if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())))
      return fail("invalid value: integer `" + std::to_string(v) + "`, expected " + expected);
    return static_cast<Int>(v);
  }
  return fail(mismatch(value, expected));
}

}  // namespace

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_unsigned:
    case Json::value_t::number_integer:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // Dumping with replacement keeps invalid UTF-8 in a string argument from throwing while the
      // error text is built.
      return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

ArgReader::ArgReader(std::string command, const Json& args, std::shared_ptr<PageOutlet> caller)
    : command_(std::move(command)), args_(args), caller_(std::move(caller)) {}

void ArgReader::invalid(std::string_view key, const std::string& detail) {
  error_ = "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + detail;
}

template <class T>
std::optional<T> ArgReader::read(std::string_view key, bool required) {
  // Once an error is stored, every later read returns empty and the first message stays.
  if (error_) return std::nullopt;
  const Json* value = nullptr;
  if (args_.is_object()) {
    auto it = args_.find(key);
    if (it != args_.end()) value = &*it;
  }
  // A required free-form value may be null; an optional one given as null is "not given".
  const bool absent = !value || (value->is_null() && (!required || !std::is_same_v<T, Json>));
  // For a required key, a present null counts as given only when T is Json. Any other type reports
  // "invalid type: null, expected …".
  if (absent) {
    if (required) {
      if (value)
        invalid(key, mismatch(*value, Expect<T>::name));
      else
        invalid(key, "command " + command_ + " missing required key " + std::string(key));
    }
    return std::nullopt;
  }

  if constexpr (std::is_same_v<T, Json>) {
    return *value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (value->is_string()) return value->get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (value->is_boolean()) return value->get<bool>();
  } else if constexpr (std::is_same_v<T, double>) {
    // Any JSON number, integer or float, converts to double.
    if (value->is_number()) return value->get<double>();
  } else if constexpr (std::is_same_v<T, Channel>) {
    if (value->is_string()) {
      const auto& text = value->get_ref<const std::string&>();
      std::uint64_t id = 0;
      if (text.starts_with(kChannelPrefix)) {
        const char* begin = text.data() + kChannelPrefix.size();
        const char* end = text.data() + text.size();
        // The digits must fill the rest of the string and be non-empty, and they must fit in 64
        // bits. "__CHANNEL__:12" gives 12, while "__CHANNEL__:" and "__CHANNEL__:1a" fail.
        auto [ptr, ec] = std::from_chars(begin, end, id);
        if (ec == std::errc() && ptr == end && begin != end) return Channel(caller_, id);
      }
      invalid(key, "invalid value: " + describe_json_value(*value) + ", expected a string starting with __CHANNEL__:");
      return std::nullopt;
    }
  } else {
    // Only the four integer types reach this branch.
    auto number = to_integer<T>(*value);
    if (number) return *number;
    invalid(key, number.error());
    return std::nullopt;
  }
  // Reached when a branch above found a JSON value of the wrong kind.
  invalid(key, mismatch(*value, Expect<T>::name));
  return std::nullopt;
}

template <class T>
T ArgReader::required(std::string_view key) {
  // On failure this returns a default T, so the caller must check `ok()` before using the values.
  return read<T>(key, true).value_or(T{});
}

template <class T>
std::optional<T> ArgReader::optional(std::string_view key) {
  return read<T>(key, false);
}

#define MIREL_ARG_TYPE(T)                              \
  template T ArgReader::required<T>(std::string_view); \
  template std::optional<T> ArgReader::optional<T>(std::string_view);
MIREL_ARG_TYPE(std::string)
MIREL_ARG_TYPE(bool)
MIREL_ARG_TYPE(std::uint64_t)
MIREL_ARG_TYPE(std::uint32_t)
MIREL_ARG_TYPE(std::int64_t)
MIREL_ARG_TYPE(std::int32_t)
MIREL_ARG_TYPE(double)
MIREL_ARG_TYPE(Json)
MIREL_ARG_TYPE(Channel)
#undef MIREL_ARG_TYPE

}  // namespace mirel::bridge
