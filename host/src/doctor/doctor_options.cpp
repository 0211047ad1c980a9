/*
 * Turns the doctor's command line into Options or a UsageError. The first argument picks the
 * command, and the rest are option-value pairs that only record accepts, each checked as it comes.
 * After the loop, --app takes the place of the output, and a record request must leave at least
 * one source on. No arguments, or a help flag anywhere, yields help.
 */
#include "doctor/doctor_options.h"

#include <charconv>

namespace mirel::doctor {

namespace {

template <class Number>
std::optional<Number> parse_number(const std::string& text) {
  Number value{};
  const auto* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars rejects leading spaces and '+', and the stop check rejects trailing text: "10s"
  // fails and "10" passes, while out-of-range values fail through error.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// "none" switches a source off as nullopt; any other text, such as "default" or a device id, is
// kept as given.
std::optional<std::string> selector(const std::string& value) {
  if (value == "none") return std::nullopt;
  return value;
}

}  // namespace

std::variant<Options, UsageError> parse_options(const std::vector<std::string>& arguments) {
  Options options;
  if (arguments.empty()) return options;  // help
  std::size_t next = 0;
  const std::string& command = arguments[next++];
  if (command == "-h" || command == "--help" || command == "help") return options;
  if (command == "devices")
    options.command = Command::Devices;
  else if (command == "apps")
    options.command = Command::Apps;
  else if (command == "record")
    options.command = Command::Record;
  else
    return UsageError{"Unknown command \"" + command + "\"."};

  bool output_given = false;
  while (next < arguments.size()) {
    const std::string& option = arguments[next++];
    // Help after the command wins at once, whatever options came before it or would follow.
    if (option == "-h" || option == "--help") {
      options.command = Command::Help;
      return options;
    }
    const bool takes_value =
        option == "--seconds" || option == "--mic" || option == "--output" || option == "--app" || option == "--dir";
    if (!takes_value) return UsageError{"Unknown option \"" + option + "\"."};
    // Every valued option belongs to record, so "devices --seconds 5" fails here before its value
    // is read.
    if (options.command != Command::Record) return UsageError{option + " belongs to the record command."};
    if (next >= arguments.size()) return UsageError{option + " needs a value."};
    const std::string& value = arguments[next++];
    if (option == "--seconds") {
      // "0", "abc" and any number above kMaxSeconds all end in the same message.
      auto seconds = parse_number<int>(value);
      if (!seconds || *seconds < 1 || *seconds > kMaxSeconds)
        return UsageError{"--seconds takes a whole number from 1 to " + std::to_string(kMaxSeconds) + "."};
      options.seconds = *seconds;
    } else if (option == "--mic") {
      if (value.empty()) return UsageError{"--mic needs a device."};
      options.mic = selector(value);
    } else if (option == "--output") {
      if (value.empty()) return UsageError{"--output needs a device."};
      options.output = selector(value);
      output_given = true;
    } else if (option == "--app") {
      // "0" is refused here, and a number too large for 32 bits already fails in from_chars.
      auto pid = parse_number<std::uint32_t>(value);
      if (!pid || *pid == 0) return UsageError{"--app takes a process id (a number above 0)."};
      options.app_pid = pid;
    } else {
      if (value.empty()) return UsageError{"--dir needs a folder."};
      options.directory = value;
    }
  }
  // --app replaces the output: an explicit --output beside it is refused, even "none", and an
  // output kept from the defaults is cleared.
  if (options.app_pid) {
    if (output_given) return UsageError{"Choose --output or --app, not both."};
    options.output.reset();
  }
  // "record --mic none --output none" ends here.
  if (options.command == Command::Record && !options.mic && !options.output && !options.app_pid)
    return UsageError{"Nothing to record: the microphone and the other party's audio are both off."};
  return options;
}

std::string help_text() {
  return R"(Usage: mirel-doctor COMMAND [OPTIONS]

Checks what Mirel's audio capture sees on this computer: the devices, the applications that
play sound, and what recording them gives.

Commands:
  devices          List microphones and outputs; the defaults are marked.
  apps             List applications that hold audio now, with their peak levels.
  record           Record the microphone and the other party's audio to WAV files
                   (16 kHz, mono, 16-bit, as Mirel captures them) and report their levels
                   second by second and the device events seen meanwhile.

Options of record:
  --seconds N      How long to record, 1 to 3600 seconds (default 10).
  --mic DEVICE     The microphone: "default", "communications", a device id or name,
                   or "none" to leave it out (default "default").
  --output DEVICE  The other party's audio is what this output plays: "default",
                   "communications", a device id or name, or "none" (default "default").
  --app PID        The other party's audio is this application's sound instead of an output.
  --dir FOLDER     Where microphone.wav and other-party.wav go (default: this folder).

  -h, --help       Show this text.

Exit status: 0 when everything asked for was listed or recorded; 1 when a list could not be
read, a source could not be recorded or a file could not be written; 2 for a wrong command line.
)";
}

}  // namespace mirel::doctor
