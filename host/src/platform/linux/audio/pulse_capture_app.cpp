#include "platform/linux/audio/pulse_capture_app.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/linux/audio/pulse_app_scanner.h"
#include "platform/linux/audio/pulse_capture_stream.h"
#include "platform/linux/audio/pulse_context.h"

namespace mirel::platform::linux_impl {

namespace {

std::uint32_t parent_of(std::uint32_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 1));
  std::string state;
  std::uint32_t parent = 0;
  rest >> state >> parent;
  return parent;
}

class PulseAppStream final : public AudioStream {
 public:
  PulseAppStream(std::unique_ptr<PulseContext> pulse, std::uint32_t pid, SinkInputLister list_inputs)
      : pulse_(std::move(pulse)), scanner_(*pulse_, pid, std::move(list_inputs), wakeup_, removed_) {}

  ~PulseAppStream() override {
    scanner_.stop();
    PulseContext::Lock lock(*pulse_);
    pa_context_set_subscribe_callback(pulse_->context(), nullptr, nullptr);
    records_.clear();
  }

  PulseContext& pulse() { return *pulse_; }

  // Under the lock: watch sink inputs come and go, and look for the tree's ones from now on.
  Result<void> subscribe(PulseDeadline deadline) {
    pa_context_set_subscribe_callback(
        pulse_->context(),
        [](pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
          auto* stream = static_cast<PulseAppStream*>(self);
          if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE) stream->removed_.insert(index);
          stream->scanner_.request();
        },
        this);
    auto done = [](pa_context*, int, void* pulse) { static_cast<PulseContext*>(pulse)->signal(); };
    auto subscribed = pulse_->wait_for(
        pa_context_subscribe(pulse_->context(), PA_SUBSCRIPTION_MASK_SINK_INPUT, done, pulse_.get()), deadline);
    if (subscribed) scanner_.start();
    return subscribed;
  }

  Result<AudioRead> read(std::chrono::milliseconds timeout, std::vector<std::int16_t>& out) override {
    auto first = collect(out);
    if (!first || *first > 0) {
      if (!first) return fail(first.error());
      return AudioRead{true, *first};
    }
    const bool woken = wakeup_.wait_for(timeout);
    auto packets = collect(out);
    if (!packets) return fail(packets.error());
    return AudioRead{woken && *packets > 0, *packets};
  }

 private:
  // Follows the tree's sink inputs, drains each, and mixes what they delivered into `out`.
  // Streams deliver their fragments at their own moments, so each keeps a queue and only the
  // part every live stream has delivered is mixed (a stream silent for a while does not hold the
  // others back, and no queue grows beyond 200 ms).
  Result<std::size_t> collect(std::vector<std::int16_t>& out) {
    PulseContext::Lock lock(*pulse_);
    if (!pulse_->ready()) return fail(pulse_->error_text());
    if (auto scan = scanner_.take()) {
      if (scan->failure) return fail(*scan->failure);
      take_over(*scan);
    }
    const auto now = std::chrono::steady_clock::now();
    std::size_t packets = 0;
    std::vector<std::int16_t> drained;
    for (auto it = records_.begin(); it != records_.end();) {
      if (it->second.failure) {
        // A monitor killed while its sink input plays on is a lost stream, not an app that
        // stopped a sound: report it once the server has had time to say the input went away.
        if (removed_.contains(it->first)) {
          it = records_.erase(it);
          continue;
        }
        if (now - it->second.failed_at > kRemovalGrace) return fail(*it->second.failure);
        ++it;
        continue;
      }
      drained.clear();
      auto result = it->second.record->drain(drained);
      if (!result) {
        it->second.failure = result.error();
        it->second.failed_at = now;
        scanner_.request();
        continue;
      }
      if (!drained.empty()) {
        it->second.pending.insert(it->second.pending.end(), drained.begin(), drained.end());
        it->second.last_data = now;
      }
      packets += *result;
      ++it;
    }

    std::size_t ready = std::numeric_limits<std::size_t>::max(), longest = 0;
    for (const auto& [index, input] : records_) {
      if (input.pending.empty() && now - input.last_data > kIdleAfter) continue;
      ready = std::min(ready, input.pending.size());
      longest = std::max(longest, input.pending.size());
    }
    if (longest == 0) return packets;
    ready = std::max(ready, longest > kMaxQueue ? longest - kMaxQueue : 0);
    const auto start = out.size();
    out.resize(start + ready, 0);
    for (auto& [index, input] : records_) {
      const std::size_t take = std::min(ready, input.pending.size());
      for (std::size_t i = 0; i < take; ++i) {
        const std::int32_t sum = out[start + i] + input.pending[i];
        out[start + i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(
            sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
      }
      input.pending.erase(input.pending.begin(), input.pending.begin() + static_cast<std::ptrdiff_t>(take));
    }
    return packets;
  }

  // Under the lock: the tree's sink inputs are now those of `scan`; monitors already held stay
  // as they are (a failed one included, until its grace ends).
  void take_over(AppScan& scan) {
    std::map<std::uint32_t, Input> kept;
    for (const auto index : scan.inputs) {
      if (auto existing = records_.find(index); existing != records_.end()) {
        kept.emplace(index, std::move(existing->second));
      } else if (auto opened = scan.opened.find(index); opened != scan.opened.end()) {
        kept.emplace(index, Input{std::move(opened->second), {}, std::chrono::steady_clock::now(), {}, {}});
      }
    }
    records_ = std::move(kept);
    for (const auto index : scan.removals_seen) removed_.erase(index);
  }

  std::unique_ptr<PulseContext> pulse_;
  PulseWakeup wakeup_;
  struct Input {
    std::unique_ptr<PulseRecord> record;
    std::deque<std::int16_t> pending;
    std::chrono::steady_clock::time_point last_data;
    std::optional<std::string> failure;  // the stream died; its sink input may be gone too
    std::chrono::steady_clock::time_point failed_at;
  };
  static constexpr auto kRemovalGrace = std::chrono::milliseconds(500);
  static constexpr auto kIdleAfter = std::chrono::milliseconds(150);
  static constexpr std::size_t kMaxQueue = 16 * 200;

  // Under the lock.
  std::map<std::uint32_t, Input> records_;  // by sink input index
  std::set<std::uint32_t> removed_;         // sink inputs the server said are gone since the last scan
  PulseAppScanner scanner_;                 // last: its thread uses the members above
};

}  // namespace

bool in_process_tree(std::uint32_t pid, std::uint32_t root) {
  for (int depth = 0; depth < 64 && pid > 1; ++depth) {
    if (pid == root) return true;
    pid = parent_of(pid);
  }
  return pid == root;
}

Result<std::unique_ptr<AudioStream>> open_pulse_app_stream(const std::string& server, std::uint32_t pid,
                                                           SinkInputLister list_inputs) {
  // The activation: a connection of its own and the watch on the tree's sink inputs, within
  // one limit, failing with the texts app capture reports everywhere.
  const auto deadline = pulse_deadline(kAppActivationLimit);
  auto pulse = PulseContext::connect("Mirel", server.empty() ? nullptr : server.c_str(), deadline);
  if (!pulse) {
    if (pulse.error() == PulseContext::timeout_text()) return fail(kActivationTimedOutText);
    return fail(std::string(kActivationFailedPrefix) + pulse.error());
  }
  auto stream = std::make_unique<PulseAppStream>(std::move(*pulse), pid, std::move(list_inputs));
  {
    PulseContext::Lock lock(stream->pulse());
    if (!stream->pulse().ready()) return fail(kNoAudioClientText);
    if (auto subscribed = stream->subscribe(deadline); !subscribed) {
      if (subscribed.error() == PulseContext::timeout_text()) return fail(kActivationTimedOutText);
      if (!stream->pulse().ready()) return fail(kNoAudioClientText);
      return fail(std::string(kCaptureRefusedPrefix) + subscribed.error());
    }
  }
  return std::unique_ptr<AudioStream>(std::move(stream));
}

}  // namespace mirel::platform::linux_impl
