#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/audio/pulse_capture_stream.h"
#include "platform/linux/audio/pulse_context.h"
#include "platform/linux/audio/pulse_introspect.h"

namespace mirel::platform::linux_impl {

// Lists the server's sink inputs, under the context's lock (pulse_sink_inputs; a test may stall it).
using SinkInputLister = std::function<Result<std::vector<PulseSinkInput>>(const PulseContext&)>;

// What one look at a process tree's sink inputs found.
struct AppScan {
  std::optional<std::string> failure;                            // the listing failed: its os_error_text
  std::vector<std::uint32_t> inputs;                             // the tree's sink inputs, by index
  std::map<std::uint32_t, std::unique_ptr<PulseRecord>> opened;  // monitors of inputs new to the capture
  std::set<std::uint32_t> removals_seen;                         // removal notices the listing already reflects
};

// Looks for a process tree's sink inputs on a thread of its own ("mirel-app-scan") whenever asked,
// and opens a monitor on each new one. Listing and opening wait on the server (up to its 5-second
// limit each); the capture's reads only take the finished scan over, so they never wait for it.
class PulseAppScanner {
 public:
  // `removed` is the capture's set of sink inputs the server said are gone, read under the lock;
  // `wakeup` is woken when a scan is done and by the monitors it opens.
  PulseAppScanner(PulseContext& pulse, std::uint32_t root, SinkInputLister list_inputs, PulseWakeup& wakeup,
                  const std::set<std::uint32_t>& removed);
  ~PulseAppScanner();  // stop() first
  PulseAppScanner(const PulseAppScanner&) = delete;
  PulseAppScanner& operator=(const PulseAppScanner&) = delete;

  // Starts the thread, with a first scan due.
  void start();
  // From any thread, also from callbacks under the lock: scan again (requests made while a scan
  // runs lead to one more scan after it).
  void request();
  // Under the lock: the newest scan not taken yet.
  std::optional<AppScan> take();
  // Ends the thread. It ends the connection first, so that a scan waiting on the server returns
  // at once: only for a capture that is closing. Call without the lock.
  void stop();

 private:
  void run();
  void scan_once();
  void post_locked(AppScan scan);

  PulseContext& pulse_;
  const std::uint32_t root_;
  const SinkInputLister list_inputs_;
  PulseWakeup& wakeup_;
  const std::set<std::uint32_t>& removed_;

  std::mutex mutex_;
  std::condition_variable wanted_changed_;
  bool wanted_ = true;
  std::atomic<bool> stopping_ = false;

  // Under the context's lock.
  std::set<std::uint32_t> known_;  // inputs whose monitor the capture holds or is handed
  std::optional<AppScan> result_;

  std::thread thread_;
};

}  // namespace mirel::platform::linux_impl
