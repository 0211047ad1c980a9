#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mirel::doctor {

enum class Command { Devices, Apps, Record, Help };

struct Options {
  Command command = Command::Help;
  int seconds = 10;
  // Device selectors as the page sends them ("default", "communications", an id or a name);
  // nullopt: that source is not recorded.
  std::optional<std::string> mic = "default";
  std::optional<std::string> output = "default";
  std::optional<std::uint32_t> app_pid;  // one application's audio instead of an output
  std::string directory = ".";
};

// A command line that cannot be run: the reason, said to the user before the usage hint.
struct UsageError {
  std::string message;
};

inline constexpr int kMaxSeconds = 3600;

// Reads the arguments after the program name.
std::variant<Options, UsageError> parse_options(const std::vector<std::string>& arguments);

// The text of --help.
std::string help_text();

}  // namespace mirel::doctor
