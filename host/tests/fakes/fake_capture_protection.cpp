/*
 * Gives each shell window label a handle number on first request and maps handles back to labels.
 * It keeps affinities per label in public maps that tests set and inspect. Writes are counted even
 * when they fail, and keeps_after_write makes a label hold another value than the one written.
 */
#include "fakes/fake_capture_protection.h"

namespace mirel::platform::fake {

Result<NativeWindow> FakeCaptureProtection::native_window(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (!shell_.has_window(label)) return fail("window not found: " + label);
  if (no_handle.contains(label)) return fail("the window has no native handle");
  // Handles are numbered 1, 2, … in order of first request; emplace keeps the existing handle when
  // a label is requested again.
  auto [it, added] = handles_.emplace(label, handles_.size() + 1);
  return it->second;
}

std::string FakeCaptureProtection::label_of(NativeWindow window) const {
  for (const auto& [label, handle] : handles_)
    if (handle == window) return label;
  // Called with mutex_ already held.
  return {};
}

Result<std::uint32_t> FakeCaptureProtection::read_affinity(NativeWindow window) {
  std::lock_guard lock(mutex_);
  const auto label = label_of(window);
  if (failing_reads.contains(label)) return fail("Access is denied. (0x80070005)");
  auto it = affinity.find(label);
  // A label with no stored value reads as kAffinityNone.
  return it == affinity.end() ? kAffinityNone : it->second;
}

Result<void> FakeCaptureProtection::write_affinity(NativeWindow window, std::uint32_t value) {
  std::lock_guard lock(mutex_);
  const auto label = label_of(window);
  // Counted before the failure check, so failed writes show up too.
  ++writes[label];
  if (failing_writes.contains(label)) return fail("Invalid window handle. (0x80070578)");
  auto kept = keeps_after_write.find(label);
  // A kept value replaces the written one, imitating a system that ignores the write.
  affinity[label] = kept == keeps_after_write.end() ? value : kept->second;
  return {};
}

Result<void> FakeCaptureProtection::flush() {
  std::lock_guard lock(mutex_);
  ++flushes;
  if (flush_error) return fail(*flush_error);
  return {};
}

}  // namespace mirel::platform::fake
