#include "platform/linux/audio/pulse_app_scanner.h"

#include <algorithm>

#include "common/thread_name.h"
#include "platform/linux/audio/pulse_capture_app.h"

namespace mirel::platform::linux_impl {

PulseAppScanner::PulseAppScanner(PulseContext& pulse, std::uint32_t root, SinkInputLister list_inputs,
                                 PulseWakeup& wakeup, const std::set<std::uint32_t>& removed)
    : pulse_(pulse), root_(root), list_inputs_(std::move(list_inputs)), wakeup_(wakeup), removed_(removed) {}

PulseAppScanner::~PulseAppScanner() { stop(); }

void PulseAppScanner::start() {
  thread_ = std::thread([this] {
    name_this_thread("mirel-app-scan");
    run();
  });
}

void PulseAppScanner::request() {
  {
    std::lock_guard lock(mutex_);
    wanted_ = true;
  }
  wanted_changed_.notify_one();
}

std::optional<AppScan> PulseAppScanner::take() {
  std::optional<AppScan> scan = std::move(result_);
  result_.reset();
  return scan;
}

void PulseAppScanner::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wanted_changed_.notify_one();
  {
    PulseContext::Lock lock(pulse_);
    pulse_.disconnect();
  }
  thread_.join();
  PulseContext::Lock lock(pulse_);
  result_.reset();
}

void PulseAppScanner::run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wanted_changed_.wait(lock, [this] { return wanted_ || stopping_; });
      if (stopping_) return;
      wanted_ = false;
    }
    scan_once();
  }
}

void PulseAppScanner::scan_once() {
  AppScan scan;
  auto listed = [&] {
    PulseContext::Lock lock(pulse_);
    scan.removals_seen = removed_;
    return list_inputs_(pulse_);
  }();
  if (!listed) {
    scan.failure = listed.error();
  } else {
    // Parent links are read without the lock: nothing of the connection is needed for them.
    for (const auto& input : *listed)
      if (in_process_tree(input.pid, root_)) scan.inputs.push_back(input.index);
  }

  PulseContext::Lock lock(pulse_);
  if (!scan.failure) {
    std::set<std::uint32_t> known;
    for (const auto index : scan.inputs) {
      if (stopping_) break;
      if (known_.contains(index)) {
        known.insert(index);
        continue;
      }
      // The monitor of that one sink input, on the monitor source of its sink. One that cannot
      // be opened is tried again at the next scan.
      if (auto record = PulseRecord::connect(pulse_, {}, index, wakeup_)) {
        scan.opened.emplace(index, std::move(*record));
        known.insert(index);
      }
    }
    known_ = std::move(known);
  }
  post_locked(std::move(scan));
  wakeup_.notify();
}

void PulseAppScanner::post_locked(AppScan scan) {
  // A scan the reads have not taken yet hands on the monitors it opened that are still wanted
  // (all of them past a failed listing, which knows nothing new); the rest close here, under the
  // lock.
  if (result_) {
    for (auto& [index, record] : result_->opened) {
      const bool wanted = scan.failure || std::find(scan.inputs.begin(), scan.inputs.end(), index) != scan.inputs.end();
      if (wanted && !scan.opened.contains(index)) scan.opened.emplace(index, std::move(record));
    }
    scan.removals_seen.insert(result_->removals_seen.begin(), result_->removals_seen.end());
  }
  result_ = std::move(scan);
}

}  // namespace mirel::platform::linux_impl
