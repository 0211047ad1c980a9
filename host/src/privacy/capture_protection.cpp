/*
 * Reads and changes a window's capture exclusion through the platform interface. Every path first
 * resolves the label to a native window, then maps the raw display affinity onto CaptureMode.
 * Setting is a read, a conditional write and a second read, so the outcome is judged by what the
 * system reports afterwards. Errors gain a prefix naming the step that failed.
 */
#include "privacy/capture_protection.h"

#include <cstdio>

namespace mirel::privacy {

namespace {

Result<platform::NativeWindow> native_window(platform::CaptureProtection& protection, const std::string& label) {
  auto window = protection.native_window(label);
  // Prefixes the shell's lookup error, so every caller reports a missing handle the same way.
  if (!window) return fail("Could not read the window handle: " + window.error());
  return window;
}

std::string hex(std::uint32_t value) {
  char text[16];
  // "0x", eight hex digits and the terminator fit in 16 bytes.
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

}  // namespace

Result<CaptureMode> read_capture_mode(platform::CaptureProtection& protection, const std::string& label) {
  auto window = native_window(protection, label);
  // The handle is resolved before support is checked, so an unknown label fails even on a platform
  // without exclusion.
  if (!window) return fail(window.error());
  if (!protection.supported()) return CaptureMode::Unsupported;
  auto affinity = protection.read_affinity(*window);
  if (!affinity) return fail("Windows could not verify capture protection: " + affinity.error());
  switch (*affinity) {
    case platform::kAffinityNone:
      return CaptureMode::Off;
    case platform::kAffinityExcludeFromCapture:
      return CaptureMode::Excluded;
    case platform::kAffinityMonitor:
      return CaptureMode::Blanked;
    default:
      // Any other affinity is reported rather than guessed at; for example, 0x4 reads "Unexpected
      // Windows display affinity: 0x4".
      return fail("Unexpected Windows display affinity: " + hex(*affinity));
  }
}

Result<void> set_capture_protection(platform::CaptureProtection& protection, const std::string& label, bool protect) {
  auto before = read_capture_mode(protection, label);
  // Without capture exclusion there is nothing to change; the status reports it as it is.
  if (before && (*before == CaptureMode::Unsupported || mode_matches(*before, protect))) return {};
  auto window = native_window(protection, label);
  if (!window) return fail(window.error());
  // Only the two affinities that mode_matches accepts are ever written; Blanked is never
  // requested.
  const auto affinity = protect ? platform::kAffinityExcludeFromCapture : platform::kAffinityNone;
  if (auto written = protection.write_affinity(*window, affinity); !written)
    return fail("Windows rejected capture protection: " + written.error());
  auto after = read_capture_mode(protection, label);
  if (!after) return fail(after.error());
  if (mode_matches(*after, protect)) return {};
  const auto requested = protect ? CaptureMode::Excluded : CaptureMode::Off;
  // For example, asking for protection where the system keeps the window Blanked gives "Windows
  // returned Blanked instead of Excluded. Full capture exclusion is unavailable."
  return fail("Windows returned " + capture_mode_name(*after) + " instead of " + capture_mode_name(requested) +
              ". Full capture exclusion is unavailable.");
}

}  // namespace mirel::privacy
