/*
 * Turns accelerator text into a KeyChord and writes a chord back in one fixed spelling.
 * parse_accelerator splits the text at '+'. Every token but the last goes through modifier_bit and
 * the bits are ORed together; the last token goes through key_name. canonical_accelerator prints
 * the bits in a fixed order before the key, so differently spelled inputs become one string.
 */
#include "shortcuts/accelerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

namespace mirel::shortcuts {

namespace {

using platform::KeyChord;

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Answers 0xff, a value no modifier uses, for a name that is not a modifier. "altgr" is accepted
// but adds no bit, so "AltGr+A" reads the same as "A".
std::uint8_t modifier_bit(const std::string& name) {
  static const std::array<std::pair<std::string_view, std::uint8_t>, 12> table{{
      {"commandorcontrol", platform::kModControl},
      {"cmdorctrl", platform::kModControl},
      {"control", platform::kModControl},
      {"ctrl", platform::kModControl},
      {"alt", platform::kModAlt},
      {"option", platform::kModAlt},
      {"shift", platform::kModShift},
      {"super", platform::kModSuper},
      {"meta", platform::kModSuper},
      {"command", platform::kModSuper},
      {"cmd", platform::kModSuper},
      {"altgr", 0},
  }};
  for (const auto& [text, bit] : table)
    if (name == text) return bit;
  return 0xff;
}

// Answers the key's canonical name, or an empty string for a key it doesn't know, which the caller
// treats as the failure. Examples: "q" and "KeyQ" both give "Q", "Digit5" gives "5", "f12" gives
// "F12", "F25" and "F0" give nothing, and "Plus" gives "+".
std::string key_name(const std::string& token) {
  if (token.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(token[0]);
    if (std::isalpha(c)) return std::string(1, static_cast<char>(std::toupper(c)));
    if (std::isdigit(c)) return token;
    if (std::string_view(",./;'[]\\-=`+").find(token[0]) != std::string_view::npos) return token;
    return {};
  }
  const std::string name = lower(token);
  if (name.size() >= 2 && name[0] == 'f' && std::all_of(name.begin() + 1, name.end(), ::isdigit)) {
    const int number = std::stoi(name.substr(1));
    if (number >= 1 && number <= 24) return "F" + std::to_string(number);
    return {};
  }
  if (name.starts_with("digit") && name.size() == 6 && std::isdigit(static_cast<unsigned char>(name[5])))
    return name.substr(5);
  if (name.starts_with("key") && name.size() == 4 && std::isalpha(static_cast<unsigned char>(name[3])))
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[3]))));
  static const std::vector<std::pair<std::string_view, std::string_view>> named{
      {"space", "Space"},
      {"enter", "Enter"},
      {"return", "Enter"},
      {"tab", "Tab"},
      {"escape", "Escape"},
      {"esc", "Escape"},
      {"backspace", "Backspace"},
      {"delete", "Delete"},
      {"del", "Delete"},
      {"insert", "Insert"},
      {"home", "Home"},
      {"end", "End"},
      {"pageup", "PageUp"},
      {"pagedown", "PageDown"},
      {"up", "Up"},
      {"down", "Down"},
      {"left", "Left"},
      {"right", "Right"},
      {"arrowup", "Up"},
      {"arrowdown", "Down"},
      {"arrowleft", "Left"},
      {"arrowright", "Right"},
      {"plus", "+"},
      {"minus", "-"},
      {"comma", ","},
      {"period", "."},
  };
  for (const auto& [text, canonical] : named)
    if (name == text) return std::string(canonical);
  return {};
}

}  // namespace

Result<KeyChord> parse_accelerator(const std::string& text) {
  const auto invalid = [&text](const std::string& why) {
    return fail("Couldn't read the shortcut \"" + text + "\": " + why);
  };
  std::vector<std::string> tokens;
  std::string body = text;
  bool plus_key = false;
  // A trailing "++" is a separator followed by the plus key: "Control++" becomes the body
  // "Control" and then the token "+". Plain splitting would leave an empty last token instead.
  if (body.size() >= 2 && body.ends_with("++")) {
    body.resize(body.size() - 2);
    plus_key = true;
  }
  std::size_t start = 0;
  // Always pushes at least one token, so "A" gives ["A"] and "Control+Shift+A" gives ["Control",
  // "Shift", "A"].
  for (;;) {
    const std::size_t end = body.find('+', start);
    tokens.push_back(body.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (plus_key) tokens.push_back("+");
  // Empty text leaves one empty token, and this answers it before the key lookup can give a vaguer
  // reason.
  if (tokens.empty() || text.empty()) return invalid("it is empty.");

  KeyChord chord;
  // Repeated modifiers just OR the same bit again, so "Ctrl+Control+A" equals "Control+A".
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::string name = lower(tokens[i]);
    const std::uint8_t bit = modifier_bit(name);
    if (bit == 0xff) return invalid("\"" + tokens[i] + "\" is not a modifier.");
    chord.modifiers |= bit;
  }
  chord.key = key_name(tokens.back());
  if (chord.key.empty()) return invalid("\"" + tokens.back() + "\" is not a key Mirel knows.");
  return chord;
}

// The order is fixed whatever the input order, so "Shift+CmdOrCtrl+a" and "Control+Shift+A" both
// give "Control+Shift+A".
std::string canonical_accelerator(const KeyChord& chord) {
  std::string out;
  if (chord.modifiers & platform::kModControl) out += "Control+";
  if (chord.modifiers & platform::kModAlt) out += "Alt+";
  if (chord.modifiers & platform::kModShift) out += "Shift+";
  if (chord.modifiers & platform::kModSuper) out += "Super+";
  return out + chord.key;
}

}  // namespace mirel::shortcuts
