#include "platform/linux/pulse_capture_app.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/linux/pulse_capture_stream.h"
#include "platform/linux/pulse_context.h"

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

struct SinkInput {
  std::uint32_t index;
  std::uint32_t pid;
};

class PulseAppStream final : public AudioStream {
 public:
  PulseAppStream(std::unique_ptr<PulseContext> pulse, std::uint32_t pid) : pulse_(std::move(pulse)), pid_(pid) {}

  ~PulseAppStream() override {
    PulseContext::Lock lock(*pulse_);
    pa_context_set_subscribe_callback(pulse_->context(), nullptr, nullptr);
    records_.clear();
  }

  PulseContext& pulse() { return *pulse_; }

  // Under the lock: watch sink inputs come and go.
  Result<void> subscribe(PulseDeadline deadline) {
    pa_context_set_subscribe_callback(
        pulse_->context(),
        [](pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
          auto* stream = static_cast<PulseAppStream*>(self);
          if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE) stream->removed_.insert(index);
          stream->rescan_ = true;
          stream->wakeup_.notify();
        },
        this);
    auto done = [](pa_context*, int, void* pulse) { static_cast<PulseContext*>(pulse)->signal(); };
    return pulse_->wait_for(
        pa_context_subscribe(pulse_->context(), PA_SUBSCRIPTION_MASK_SINK_INPUT, done, pulse_.get()), deadline);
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
    if (rescan_) {
      if (auto scanned = rescan(); !scanned) return fail(scanned.error());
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
        rescan_ = true;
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

  // Under the lock.
  Result<void> rescan() {
    rescan_ = false;
    struct Collect {
      PulseContext* pulse;
      std::vector<SinkInput> inputs;
    } collect{pulse_.get(), {}};
    auto* op = pa_context_get_sink_input_info_list(
        pulse_->context(),
        [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
          auto* c = static_cast<Collect*>(data);
          if (eol) {
            c->pulse->signal();
            return;
          }
          const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
          if (pid) c->inputs.push_back({info->index, static_cast<std::uint32_t>(std::strtoul(pid, nullptr, 10))});
        },
        &collect);
    if (auto done = pulse_->wait_for(op); !done) return done;

    removed_.clear();
    std::map<std::uint32_t, Input> kept;
    for (const auto& input : collect.inputs) {
      if (!in_process_tree(input.pid, pid_)) continue;
      if (auto existing = records_.find(input.index); existing != records_.end()) {
        kept.emplace(input.index, std::move(existing->second));
        continue;
      }
      // The monitor of that one sink input, on the monitor source of its sink.
      if (auto record = PulseRecord::connect(*pulse_, {}, input.index, wakeup_))
        kept.emplace(input.index, Input{std::move(*record), {}, std::chrono::steady_clock::now(), {}, {}});
    }
    records_ = std::move(kept);
    return {};
  }

  std::unique_ptr<PulseContext> pulse_;
  std::uint32_t pid_;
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

  std::map<std::uint32_t, Input> records_;  // by sink input index
  bool rescan_ = true;
  std::set<std::uint32_t> removed_;  // sink inputs the server said are gone since the last scan
};

}  // namespace

bool in_process_tree(std::uint32_t pid, std::uint32_t root) {
  for (int depth = 0; depth < 64 && pid > 1; ++depth) {
    if (pid == root) return true;
    pid = parent_of(pid);
  }
  return pid == root;
}

Result<std::unique_ptr<AudioStream>> open_pulse_app_stream(const std::string& server, std::uint32_t pid) {
  // The activation: a connection of its own and the watch on the tree's sink inputs, within
  // one limit, failing with the texts app capture reports everywhere.
  const auto deadline = pulse_deadline(kAppActivationLimit);
  auto pulse = PulseContext::connect("Mirel", server.empty() ? nullptr : server.c_str(), deadline);
  if (!pulse) {
    if (pulse.error() == PulseContext::timeout_text()) return fail(kActivationTimedOutText);
    return fail(std::string(kActivationFailedPrefix) + pulse.error());
  }
  auto stream = std::make_unique<PulseAppStream>(std::move(*pulse), pid);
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
