/*
 * Simulates capture devices in a State shared through shared_ptr by FakeCaptureDevices and every
 * FakeStream, so streams can reach it as long as they exist. Each device has a present flag and a
 * generation. Removal bumps the generation, so streams opened earlier stay dead even after
 * restore. Stream reads pace 10 ms packets on the shared clock. open counts every attempt and
 * waits while opens are hung.
 */
#include "fakes/fake_capture_devices.h"

#include <condition_variable>

namespace mirel::platform::fake {

using namespace std::chrono_literals;

struct FakeCaptureDevices::State {
  std::shared_ptr<Clock> clock;
  mutable std::mutex mutex;
  std::condition_variable unhung;
  std::vector<Device> devices;  // enumeration order; apps are outputs keyed "app:<pid>"
  std::map<AudioDirection, std::string> defaults;
  bool hang = false;
  // opens counts every open attempt, including failed and hung ones. open_streams counts live
  // FakeStream objects and is decremented in the stream's destructor.
  int opens = 0;
  int open_streams = 0;

  Device* find(const std::string& id) {
    for (auto& device : devices)
      if (device.id == id) return &device;
    return nullptr;
  }
};

namespace {

std::string app_key(std::uint32_t pid) { return "app:" + std::to_string(pid); }

class FakeStream final : public AudioStream {
 public:
  // The first packet falls due 10 ms after the open.
  FakeStream(std::shared_ptr<FakeCaptureDevices::State> state, std::string id, int generation)
      : state_(std::move(state)), id_(std::move(id)), generation_(generation), next_(state_->clock->now() + 10ms) {}
  ~FakeStream() override {
    std::lock_guard lock(state_->mutex);
    --state_->open_streams;
  }

  Result<AudioRead> read(std::chrono::milliseconds timeout, std::vector<std::int16_t>& out) override {
    auto& clock = *state_->clock;
    // The playing flag is read under the lock, then the stream sleeps without it, so the test or
    // clock actions can change devices meanwhile. This is why the device is looked up again
    // afterwards.
    bool delivering = false;
    {
      std::lock_guard lock(state_->mutex);
      auto* device = alive();
      if (!device) return fail(FakeCaptureDevices::kRemovedText);
      delivering = device->playing;
    }
    const auto now = clock.now();
    if (!delivering) {
      // A silent device uses the whole timeout, and the next packet is set 10 ms later, so silent
      // time builds no backlog.
      clock.sleep_for(timeout);
      next_ = clock.now() + 10ms;
    } else if (next_ > now) {
      // Sleeps until the next packet is due, but no longer than the timeout.
      clock.sleep_for(std::min<Clock::Duration>(next_ - now, timeout));
    }
    std::lock_guard lock(state_->mutex);
    auto* device = alive();
    if (!device) return fail(FakeCaptureDevices::kRemovedText);
    AudioRead read;
    const bool still_delivering = device->playing;
    // Catches up on packets due by now. For example, with next_ at T and the clock at T+35 ms,
    // packets are due at T, T+10, T+20 and T+30, so four are emitted and next_ becomes T+40.
    while (still_delivering && next_ <= clock.now()) {
      out.insert(out.end(), 160, device->level);
      ++read.packets;
      next_ += 10ms;
    }
    // signalled is true only when at least one packet arrived.
    read.signalled = read.packets > 0;
    return read;
  }

 private:
  FakeCaptureDevices::Device* alive() {
    auto* device = state_->find(id_);
    // The generation must match the one recorded at open. A removed and restored device is present
    // again, but its generation has moved on, so old streams stay dead.
    return device && device->present && device->generation == generation_ ? device : nullptr;
  }

  std::shared_ptr<FakeCaptureDevices::State> state_;
  std::string id_;
  int generation_;
  Clock::TimePoint next_;
};

}  // namespace

FakeCaptureDevices::FakeCaptureDevices(std::shared_ptr<Clock> clock) : state_(std::make_shared<State>()) {
  state_->clock = std::move(clock);
}

void FakeCaptureDevices::add(AudioDirection direction, const std::string& id, const std::string& name,
                             std::int16_t level) {
  std::lock_guard lock(state_->mutex);
  Device device;
  device.direction = direction;
  device.id = id;
  device.name = name;
  device.level = level;
  // Inputs deliver from the moment they are added; outputs stay silent until set_playing.
  device.playing = direction == AudioDirection::Input;
  state_->devices.push_back(device);
}

void FakeCaptureDevices::remove(const std::string& id) {
  std::lock_guard lock(state_->mutex);
  if (auto* device = state_->find(id)) {
    device->present = false;
    // restore does not reset this, which keeps streams opened before the removal dead.
    ++device->generation;
  }
}

void FakeCaptureDevices::restore(const std::string& id) {
  std::lock_guard lock(state_->mutex);
  if (auto* device = state_->find(id)) device->present = true;
}

void FakeCaptureDevices::set_default(AudioDirection direction, const std::string& id) {
  std::lock_guard lock(state_->mutex);
  state_->defaults[direction] = id;
}

void FakeCaptureDevices::set_playing(const std::string& id, bool playing) {
  std::lock_guard lock(state_->mutex);
  if (auto* device = state_->find(id)) device->playing = playing;
}

void FakeCaptureDevices::fail_opens(const std::string& id, const std::string& error) {
  std::lock_guard lock(state_->mutex);
  if (auto* device = state_->find(id)) device->open_error = error;
}

void FakeCaptureDevices::hang_opens(bool hang) {
  {
    std::lock_guard lock(state_->mutex);
    state_->hang = hang;
  }
  // Notified after the lock is released; waiting opens recheck the hang flag.
  state_->unhung.notify_all();
}

void FakeCaptureDevices::add_app(std::uint32_t pid, std::int16_t level) {
  add(AudioDirection::Output, app_key(pid), app_key(pid), level);
  // App devices are outputs keyed "app:<pid>" and deliver from the moment they are added.
  set_playing(app_key(pid), true);
}

void FakeCaptureDevices::remove_app(std::uint32_t pid) { remove(app_key(pid)); }

int FakeCaptureDevices::opens() const {
  std::lock_guard lock(state_->mutex);
  return state_->opens;
}

int FakeCaptureDevices::open_streams() const {
  std::lock_guard lock(state_->mutex);
  return state_->open_streams;
}

Result<std::vector<AudioEndpoint>> FakeCaptureDevices::list(AudioDirection direction) {
  std::lock_guard lock(state_->mutex);
  std::vector<AudioEndpoint> out;
  for (const auto& device : state_->devices) {
    // App entries are left out of listings; they can be reached only through open_application.
    if (device.direction != direction || !device.present || device.id.starts_with("app:")) continue;
    // One default per direction sets both role flags, and default_id ignores the role.
    const bool is_default = state_->defaults[direction] == device.id;
    out.push_back({device.id, device.name, is_default, is_default});
  }
  return out;
}

Result<std::string> FakeCaptureDevices::default_id(AudioDirection direction, AudioRole) {
  std::lock_guard lock(state_->mutex);
  const auto& id = state_->defaults[direction];
  auto* device = state_->find(id);
  // A direction whose default was never set looks up an empty id in the map and fails here unless
  // some device has that id.
  if (!device || !device->present) return fail(kNoDefaultText);
  return id;
}

Result<std::unique_ptr<AudioStream>> FakeCaptureDevices::open(const std::string& key, AudioDirection direction) {
  std::unique_lock lock(state_->mutex);
  // Counted before the wait, so a hung open is already included.
  ++state_->opens;
  // The wait releases the mutex; hang_opens(false) wakes it.
  state_->unhung.wait(lock, [this] { return !state_->hang; });
  auto* device = state_->find(key);
  // The direction must match, so opening an input id through open_loopback fails.
  if (!device || !device->present || device->direction != direction) return fail(kNoDefaultText);
  if (!device->open_error.empty()) return fail(device->open_error);
  ++state_->open_streams;
  // The stream records the current generation, so a later remove kills it.
  return std::unique_ptr<AudioStream>(std::make_unique<FakeStream>(state_, key, device->generation));
}

Result<std::unique_ptr<AudioStream>> FakeCaptureDevices::open_input(const std::string& input_id) {
  return open(input_id, AudioDirection::Input);
}

Result<std::unique_ptr<AudioStream>> FakeCaptureDevices::open_loopback(const std::string& output_id) {
  return open(output_id, AudioDirection::Output);
}

Result<std::unique_ptr<AudioStream>> FakeCaptureDevices::open_application(std::uint32_t pid) {
  return open(app_key(pid), AudioDirection::Output);
}

}  // namespace mirel::platform::fake
