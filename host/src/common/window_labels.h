#pragma once

namespace mirel {

// The screenshot area selector's window, as the configuration labels it: always protected from
// capture, never touched by the taskbar choice, and its size and place never saved.
inline constexpr const char* kSelectorLabel = "region";

}  // namespace mirel
