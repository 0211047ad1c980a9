#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace mirel::audio {

// Set once by a capture's supervisor, read by its channel threads; never cleared.
using StopFlag = std::shared_ptr<std::atomic<bool>>;

inline StopFlag make_stop_flag() { return std::make_shared<std::atomic<bool>>(false); }

namespace detail {
struct StopLine {
  std::mutex mutex;
  std::condition_variable changed;
  bool sent = false;
  bool sender_gone = false;
};
}  // namespace detail

// Sending end of a capture's one-shot stop channel. Sending, or just dropping the sender, both
// tell the supervisor to stop.
class StopSender {
 public:
  explicit StopSender(std::shared_ptr<detail::StopLine> line) : line_(std::move(line)) {}
  StopSender(StopSender&& other) noexcept : line_(std::move(other.line_)) {}
  StopSender& operator=(StopSender&& other) noexcept {
    if (this != &other) {
      close();
      line_ = std::move(other.line_);
    }
    return *this;
  }
  StopSender(const StopSender&) = delete;
  StopSender& operator=(const StopSender&) = delete;
  ~StopSender() { close(); }

  // Sends the stop message and drops the sender.
  void send() {
    if (!line_) return;
    {
      std::lock_guard lock(line_->mutex);
      line_->sent = true;
    }
    close();
  }

 private:
  void close() {
    if (!line_) return;
    {
      std::lock_guard lock(line_->mutex);
      line_->sender_gone = true;
    }
    line_->changed.notify_all();
    line_.reset();
  }

  std::shared_ptr<detail::StopLine> line_;
};

class StopReceiver {
 public:
  explicit StopReceiver(std::shared_ptr<detail::StopLine> line) : line_(std::move(line)) {}

  // Blocks until the message arrives or the sender is gone.
  void wait() {
    std::unique_lock lock(line_->mutex);
    line_->changed.wait(lock, [this] { return line_->sent || line_->sender_gone; });
  }

  // Whether wait() would return at once.
  bool stopped() const {
    std::lock_guard lock(line_->mutex);
    return line_->sent || line_->sender_gone;
  }

 private:
  std::shared_ptr<detail::StopLine> line_;
};

inline std::pair<StopSender, StopReceiver> make_stop_channel() {
  auto line = std::make_shared<detail::StopLine>();
  return {StopSender(line), StopReceiver(line)};
}

}  // namespace mirel::audio
