#pragma once

#include <optional>
#include <string>

namespace mirel::audio {

// Which endpoint a channel asks for.
struct DeviceSelector {
  enum class Kind { Default, Communications, Device };
  Kind kind = Kind::Default;
  std::string id;  // the endpoint id (or friendly name) for Kind::Device

  bool operator==(const DeviceSelector&) const = default;
};

// Trims Unicode white space; absent, empty or "default" → Default; "communications" →
// Communications; anything else names a device. Case-sensitive.
DeviceSelector parse_device_selector(const std::optional<std::string>& text);

// Removes leading and trailing Unicode white space from UTF-8 text.
std::string trim_unicode_space(const std::string& text);

}  // namespace mirel::audio
