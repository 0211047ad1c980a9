#pragma once

#include <string>

#include "common/result.h"
#include "platform/global_keys.h"

namespace mirel::shortcuts {

// Reads an accelerator such as "CommandOrControl+Shift+1" or "Alt+PageDown": modifiers and one
// key joined by "+", names matched without regard to case; "++" at the end is the plus key.
Result<platform::KeyChord> parse_accelerator(const std::string& text);

// The chord written back in one spelling, so that equal chords compare equal as text.
std::string canonical_accelerator(const platform::KeyChord& chord);

}  // namespace mirel::shortcuts
