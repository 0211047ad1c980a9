/*
 * Creates and shows the area selector, a frameless, transparent, topmost overlay sized to the main
 * window's monitor in logical pixels. On every path, reveal runs only after the protect callback
 * succeeds. A newly created selector whose protection fails is closed. reveal either makes the
 * window focusable, shows it and focuses it, or makes it non-activating and shows it without
 * activation.
 */
#include "screen/selector_window.h"

#include <cmath>

namespace mirel::screen {

namespace {

Result<void> reveal(platform::Shell& shell, bool keyboard) {
  // Focusability is set before showing, so the window appears already in the wanted state.
  if (auto set = shell.set_focusable(kSelectorLabel, keyboard); !set) return set;
  if (keyboard) {
    if (auto shown = shell.show(kSelectorLabel); !shown) return shown;
    return shell.focus(kSelectorLabel);
  }
  // make_non_activating reports a flag inside its result. An error and a false flag both fail,
  // each with its own message.
  auto stuck = shell.make_non_activating(kSelectorLabel);
  if (!stuck) return fail(stuck.error());
  if (!*stuck) return fail("Windows could not make the selector non-activating.");
  if (auto shown = shell.show_without_activation(kSelectorLabel); !shown)
    return fail("Could not show the selector without activation: " + shown.error());
  return {};
}

// Converts physical to logical pixels: 3840 at scale 1.5 gives 2560, and 1001 at scale 2 gives
// 501, since 500.5 rounds away from zero.
int logical(int physical, double scale) { return static_cast<int>(std::lround(physical / scale)); }

}  // namespace

Result<void> open_region_selector(platform::Shell& shell, const ProtectSelector& protect) {
  if (shell.has_window(kSelectorLabel)) {
    // An existing selector is hidden first, then protected again, then shown without activation.
    if (auto hidden = shell.hide(kSelectorLabel); !hidden) return hidden;
    if (auto protected_ = protect(); !protected_) return protected_;
    return reveal(shell, false);
  }
  if (!shell.has_window("main")) return fail("Mirel window not found");
  auto monitor = shell.current_monitor("main");
  if (!monitor) return fail(monitor.error());
  if (!*monitor) return fail("No monitor found for the Mirel window");
  const platform::MonitorInfo& m = **monitor;
  // A zero or negative scale is replaced by 1 so the division in logical stays defined.
  const double scale = m.scale > 0 ? m.scale : 1.0;

  platform::WindowSpec spec;
  spec.label = kSelectorLabel;
  spec.page = "overlay.html";
  spec.title = "Mirel — select area";
  spec.x = logical(m.x, scale);
  spec.y = logical(m.y, scale);
  spec.width = logical(m.width, scale);
  spec.height = logical(m.height, scale);
  spec.decorations = false;
  spec.transparent = true;
  spec.always_on_top = true;
  spec.resizable = false;
  spec.skip_taskbar = true;
  spec.focusable = false;
  spec.focus_on_show = false;
  spec.center = false;
  if (auto built = shell.create_window(spec); !built) return built;

  // A selector that could appear in screenshots is never shown.
  if (auto protected_ = protect(); !protected_) {
    (void)shell.close(kSelectorLabel);
    return protected_;
  }
  return reveal(shell, false);
}

Result<void> reveal_region_selector(platform::Shell& shell, const ProtectSelector& protect, bool keyboard) {
  if (!shell.has_window(kSelectorLabel)) return fail("Screenshot selector was closed");
  if (auto protected_ = protect(); !protected_) return protected_;
  return reveal(shell, keyboard);
}

}  // namespace mirel::screen
