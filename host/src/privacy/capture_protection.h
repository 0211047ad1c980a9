#pragma once

#include <string>

#include "common/result.h"
#include "platform/capture_protection.h"
#include "privacy/capture_mode.h"

namespace mirel::privacy {

// The mode the system keeps in force for the window, or why it could not be read.
Result<CaptureMode> read_capture_mode(platform::CaptureProtection& protection, const std::string& label);

// Asks for capture exclusion on or off. Reads first and writes only when the mode differs, then
// reads back: the read-back decides, whatever the write answered.
Result<void> set_capture_protection(platform::CaptureProtection& protection, const std::string& label, bool protect);

}  // namespace mirel::privacy
