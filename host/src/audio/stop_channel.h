#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "audio/one_shot.h"

namespace mirel::audio {

// Set once by a capture's supervisor, read by its channel threads; never cleared.
using StopFlag = std::shared_ptr<std::atomic<bool>>;

inline StopFlag make_stop_flag() { return std::make_shared<std::atomic<bool>>(false); }

struct StopMessage {};

// Sending end of a capture's one-shot stop channel. Sending, or just dropping the sender, both
// tell the supervisor to stop.
class StopSender {
 public:
  explicit StopSender(OneShotSender<StopMessage> sender) : sender_(std::move(sender)) {}

  // Sends the stop message and drops the sender.
  void send() { sender_.send(StopMessage{}); }

 private:
  OneShotSender<StopMessage> sender_;
};

class StopReceiver {
 public:
  explicit StopReceiver(OneShotReceiver<StopMessage> receiver) : receiver_(std::move(receiver)) {}

  // Blocks until the message arrives or the sender is gone.
  void wait() { (void)receiver_.wait(); }

  // Whether wait() would return at once.
  bool stopped() const { return receiver_.closed(); }

 private:
  OneShotReceiver<StopMessage> receiver_;
};

inline std::pair<StopSender, StopReceiver> make_stop_channel() {
  auto [sender, receiver] = make_one_shot<StopMessage>();
  return {StopSender(std::move(sender)), StopReceiver(std::move(receiver))};
}

}  // namespace mirel::audio
