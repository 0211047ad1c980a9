#pragma once

#include <string>

namespace mirel::privacy {

// What the system keeps in force for one window. `Unsupported`: the platform has no capture
// exclusion (X11), so there is nothing to read or change.
enum class CaptureMode { Off, Excluded, Blanked, Unsupported };

// "off", "excluded", "blanked", "unsupported".
std::string capture_mode_json(CaptureMode mode);
// "Off", "Excluded", "Blanked", "Unsupported", as messages name them.
std::string capture_mode_name(CaptureMode mode);

// A request compares equal to a mode only as on ↔ Excluded and off ↔ Off.
inline bool mode_matches(CaptureMode mode, bool protect) {
  return protect ? mode == CaptureMode::Excluded : mode == CaptureMode::Off;
}

}  // namespace mirel::privacy
