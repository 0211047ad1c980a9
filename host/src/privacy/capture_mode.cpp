/*
 * Fixed spellings of each CaptureMode: lowercase for JSON, capitalised for messages.
 */
#include "privacy/capture_mode.h"

namespace mirel::privacy {

std::string capture_mode_json(CaptureMode mode) {
  switch (mode) {
    case CaptureMode::Off:
      return "off";
    case CaptureMode::Excluded:
      return "excluded";
    case CaptureMode::Blanked:
      return "blanked";
    case CaptureMode::Unsupported:
      // Unsupported breaks out to the shared return below, so a value outside the enumerators also
      // reads as unsupported instead of falling off the end.
      break;
  }
  return "unsupported";
}

std::string capture_mode_name(CaptureMode mode) {
  switch (mode) {
    case CaptureMode::Off:
      return "Off";
    case CaptureMode::Excluded:
      return "Excluded";
    case CaptureMode::Blanked:
      return "Blanked";
    case CaptureMode::Unsupported:
      break;
  }
  return "Unsupported";
}

}  // namespace mirel::privacy
