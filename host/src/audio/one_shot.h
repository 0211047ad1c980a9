#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace mirel::audio {

template <class Message>
struct OneShotLine {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<Message> message;
  bool sender_gone = false;
};

// Sending end of a channel that carries exactly one message. Dropping it unsent closes the
// channel, which the receiver sees as "ended without a report".
template <class Message>
class OneShotSender {
 public:
  explicit OneShotSender(std::shared_ptr<OneShotLine<Message>> line) : line_(std::move(line)) {}
  OneShotSender(OneShotSender&& other) noexcept = default;
  OneShotSender& operator=(OneShotSender&& other) noexcept {
    if (this != &other) {
      close();
      line_ = std::move(other.line_);
    }
    return *this;
  }
  OneShotSender(const OneShotSender&) = delete;
  OneShotSender& operator=(const OneShotSender&) = delete;
  ~OneShotSender() { close(); }

  void send(Message message) {
    if (!line_) return;
    {
      std::lock_guard lock(line_->mutex);
      line_->message = std::move(message);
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
  std::shared_ptr<OneShotLine<Message>> line_;
};

template <class Message>
class OneShotReceiver {
 public:
  explicit OneShotReceiver(std::shared_ptr<OneShotLine<Message>> line) : line_(std::move(line)) {}

  // The message, or nothing when the sender went away without one.
  std::optional<Message> wait() {
    std::unique_lock lock(line_->mutex);
    line_->changed.wait(lock, [this] { return line_->sender_gone; });
    return std::move(line_->message);
  }

  // Whether the sender is gone (sent or dropped), without waiting.
  bool closed() const {
    std::lock_guard lock(line_->mutex);
    return line_->sender_gone;
  }

  // Like wait(), but also gives up (nothing) after `limit`.
  std::optional<Message> wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(line_->mutex);
    line_->changed.wait_for(lock, limit, [this] { return line_->sender_gone; });
    return std::move(line_->message);
  }

 private:
  std::shared_ptr<OneShotLine<Message>> line_;
};

template <class Message>
std::pair<OneShotSender<Message>, OneShotReceiver<Message>> make_one_shot() {
  auto line = std::make_shared<OneShotLine<Message>>();
  return {OneShotSender<Message>(line), OneShotReceiver<Message>(line)};
}

}  // namespace mirel::audio
