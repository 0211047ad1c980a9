/*
 * Finds the capture primitive's monitor for a window. It asks the shell which monitor holds the
 * window, then asks the capture side for the monitor at that monitor's centre, joining the two
 * views through a point both agree on.
 */
#include "screen/capture_monitor.h"

namespace mirel::screen {

Result<MonitorForWindow> capture_monitor_for(const platform::Shell& shell, platform::ScreenCapture& screen,
                                             const std::string& label) {
  auto monitor = shell.current_monitor(label);
  if (!monitor) return fail(monitor.error());
  if (!*monitor) return fail("No monitor found for the Mirel window");
  const platform::MonitorInfo& m = **monitor;
  // Negative sizes from the shell count as 0, and the centre is then the origin.
  const auto width = static_cast<std::uint32_t>(m.width < 0 ? 0 : m.width);
  const auto height = static_cast<std::uint32_t>(m.height < 0 ? 0 : m.height);
  // Widened to 64 bits, so a negative origin is added as a signed value; for example, x -1920 with
  // width 1920 gives -960.
  const auto centre_x = static_cast<int>(static_cast<std::int64_t>(m.x) + width / 2);
  const auto centre_y = static_cast<int>(static_cast<std::int64_t>(m.y) + height / 2);
  auto found = screen.monitor_at(centre_x, centre_y);
  if (!found) return fail("Screen capture unavailable: " + found.error());
  return MonitorForWindow{std::move(*found), m.x, m.y, width};
}

}  // namespace mirel::screen
