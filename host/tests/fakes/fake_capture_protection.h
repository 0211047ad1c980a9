#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/capture_protection.h"
#include "platform/shell.h"

namespace mirel::platform::fake {

// Display affinities kept per window of a shell; each failure can be switched on per window.
class FakeCaptureProtection final : public CaptureProtection {
 public:
  explicit FakeCaptureProtection(const Shell& shell) : shell_(shell) {}

  std::string platform() const override { return platform_name; }
  bool supported() const override { return is_supported; }
  Result<NativeWindow> native_window(const std::string& label) override;
  Result<std::uint32_t> read_affinity(NativeWindow window) override;
  Result<void> write_affinity(NativeWindow window, std::uint32_t affinity) override;
  Result<void> flush() override;

  std::string platform_name = "windows";
  bool is_supported = true;
  std::map<std::string, std::uint32_t> affinity;           // absent = WDA_NONE
  std::map<std::string, std::uint32_t> keeps_after_write;  // what the system holds instead of a write
  std::set<std::string> no_handle, failing_reads, failing_writes;
  std::optional<std::string> flush_error;
  std::map<std::string, int> writes;  // per window
  int flushes = 0;

 private:
  std::string label_of(NativeWindow window) const;

  const Shell& shell_;
  std::map<std::string, NativeWindow> handles_;
  mutable std::recursive_mutex mutex_;
};

}  // namespace mirel::platform::fake
