#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace mirel::app {

struct App;

// The panel's close button, Alt+F4 or the taskbar: the page decides (hide to the tray, quit, or
// ask). It must say it took the request over within this time, or Mirel ends the orderly way, so
// that a page that never answers cannot leave Mirel unclosable.
inline constexpr std::chrono::milliseconds kCloseAnswerWait{5000};

// Main thread only.
struct CloseRequests {
  std::uint64_t last = 0;      // number of the newest request sent to the page
  std::uint64_t answered = 0;  // newest request the page took over
};

// Answers true when the page is asked (the window stays open for now), false when the window
// should close as it would without Mirel.
bool offer_close_to_page(App& app, const std::string& label);

// `window|prevent_close`: the page took the pending close request over.
void register_close_commands(App& app);

}  // namespace mirel::app
