#include "account/loopback_listener.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "account/answer_page.h"
#include "account/callback_request.h"
#include "common/thread_name.h"

namespace mirel::account {

namespace {

using Clock = std::chrono::steady_clock;
using platform::LoopbackConnection;

constexpr std::size_t kChunk = 1024;
constexpr std::size_t kRequestLimit = 8192;
constexpr auto kIdlePoll = std::chrono::milliseconds(100);
// After answering, unread input is drained for at most this long so that closing does not reset
// the connection before the browser has read the page.
constexpr auto kDrainTime = std::chrono::milliseconds(1000);
constexpr std::size_t kDrainLimit = 64 * 1024;

std::chrono::milliseconds left_until(Clock::time_point until) {
  return std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
}

// Verdicts from the connection threads to the loop, which a report wakes.
class ConnectionReports {
 public:
  explicit ConnectionReports(std::shared_ptr<platform::LoopbackWakeup> wakeup) : wakeup_(std::move(wakeup)) {}

  void report(CallbackVerdict verdict) {
    // A request that was not the callback changes nothing for the attempt.
    if (std::holds_alternative<NotCallback>(verdict)) return;
    {
      std::lock_guard lock(mutex_);
      verdicts_.push_back(std::move(verdict));
    }
    wakeup_->signal();
  }

  std::optional<CallbackVerdict> take() {
    std::lock_guard lock(mutex_);
    if (verdicts_.empty()) return std::nullopt;
    auto verdict = std::move(verdicts_.front());
    verdicts_.pop_front();
    return verdict;
  }

 private:
  std::shared_ptr<platform::LoopbackWakeup> wakeup_;
  std::mutex mutex_;
  std::deque<CallbackVerdict> verdicts_;
};

// The connections being served. Each has a thread, so their number is bounded: at the limit
// the oldest one still waiting for its request is cut off to make room (an idle or trickling
// client never keeps the browser's callback out). A cut connection's thread ends at once; the
// accept loop waits a moment for such threads rather than ever having more than twice the
// limit. A connection leaves the set before it is closed, so a cut never reaches a closed one.
class LiveConnections {
 public:
  static constexpr std::size_t kLimit = 16;
  static constexpr auto kRoomWait = std::chrono::seconds(2);

  // False: no room even after waiting; the caller drops the connection.
  bool admit(LoopbackConnection* connection) {
    std::unique_lock lock(mutex_);
    if (live_.size() >= kLimit) {
      auto oldest = std::find_if(live_.begin(), live_.end(), [](const Live& live) { return live.reading; });
      if (oldest != live_.end()) {
        oldest->reading = false;
        oldest->cut = true;
        oldest->connection->cut();
      }
    }
    if (!left_.wait_for(lock, kRoomWait, [this] { return live_.size() < 2 * kLimit; })) return false;
    live_.push_back({connection, true, false});
    return true;
  }
  // The request has been read: the connection is answered, not cut off. False when it was cut
  // off: what it read is no request.
  bool read_done(const LoopbackConnection* connection) {
    std::lock_guard lock(mutex_);
    for (auto& live : live_)
      if (live.connection == connection) {
        live.reading = false;
        return !live.cut;
      }
    return false;
  }
  void leave(const LoopbackConnection* connection) {
    {
      std::lock_guard lock(mutex_);
      std::erase_if(live_, [connection](const Live& live) { return live.connection == connection; });
    }
    left_.notify_all();
  }

 private:
  struct Live {
    LoopbackConnection* connection;
    bool reading;
    bool cut;
  };
  std::mutex mutex_;
  std::condition_variable left_;
  std::deque<Live> live_;  // oldest first
};

// Reads the request head; nothing when it is incomplete, too big, or too slow to arrive.
std::optional<std::string> read_request(LoopbackConnection& connection, Clock::duration budget) {
  const auto until = Clock::now() + budget;
  std::string request;
  char chunk[kChunk];
  for (;;) {
    const auto left = left_until(until);
    if (left <= std::chrono::milliseconds::zero()) return std::nullopt;
    // The time-out covers the whole request, so a client that trickles bytes is cut off too.
    const auto got = connection.receive(chunk, left);
    if (!got) return std::nullopt;
    if (*got == 0) return request;
    const std::size_t searched_from = request.size() < 3 ? 0 : request.size() - 3;
    request.append(chunk, *got);
    if (request.find("\r\n\r\n", searched_from) != std::string::npos) return request;
    if (request.size() >= kRequestLimit) return std::nullopt;
  }
}

void drain(LoopbackConnection& connection) {
  const auto until = Clock::now() + kDrainTime;
  char sink[kChunk];
  std::size_t drained = 0;
  while (drained < kDrainLimit) {
    const auto left = left_until(until);
    if (left <= std::chrono::milliseconds::zero()) return;
    const auto got = connection.receive(sink, left);
    if (!got || *got == 0) return;
    drained += *got;
  }
}

void serve_connection(LoopbackConnection& connection, const std::string& state, ConnectionReports& reports,
                      LiveConnections& live, std::chrono::milliseconds receive_timeout) {
  struct Leave {
    LiveConnections& live;
    const LoopbackConnection* connection;
    ~Leave() { live.leave(connection); }
  } leave{live, &connection};

  auto request = read_request(connection, receive_timeout);
  if (!live.read_done(&connection)) request.reset();
  const CallbackVerdict verdict = request ? judge_callback_request(*request, state) : CallbackVerdict{NotCallback{}};
  const AnswerPage page = std::holds_alternative<CallbackCode>(verdict)    ? AnswerPage::SignedIn
                          : std::holds_alternative<CallbackError>(verdict) ? AnswerPage::CouldNotSignIn
                                                                           : AnswerPage::NotFound;
  connection.send_all(answer_response(page), receive_timeout);
  reports.report(verdict);
  connection.shutdown_send();
  drain(connection);
}

std::chrono::milliseconds accept_wait(Clock::time_point deadline) {
  return std::clamp(left_until(deadline) + std::chrono::milliseconds(1), std::chrono::milliseconds(0), kIdlePoll);
}

}  // namespace

ListenerOutcome run_listener_loop(std::unique_ptr<platform::LoopbackServer> listener, const std::string& state,
                                  const std::atomic<bool>& cancel, ListenerTimings timings) {
  const auto deadline = Clock::now() + timings.deadline;
  const auto reports = std::make_shared<ConnectionReports>(listener->wakeup());
  const auto shared_state = std::make_shared<const std::string>(state);
  const auto live = std::make_shared<LiveConnections>();

  for (;;) {
    if (auto verdict = reports->take()) {
      if (auto* code = std::get_if<CallbackCode>(&*verdict)) return {std::move(code->code), {}};
      return {std::nullopt, std::get<CallbackError>(*verdict).error};
    }
    if (cancel.load()) return {std::nullopt, "cancelled", true};
    if (Clock::now() >= deadline) return {std::nullopt, "timeout"};

    auto accepted = listener->accept(accept_wait(deadline));
    if (accepted.error) return {std::nullopt, "failed: " + *accepted.error};
    if (!accepted.connection) continue;
    std::shared_ptr<LoopbackConnection> connection = std::move(accepted.connection);
    if (!live->admit(connection.get())) continue;
    try {
      std::thread([connection, shared_state, reports, live, timeout = timings.receive_timeout] {
        name_this_thread("mirel-callback");
        serve_connection(*connection, *shared_state, *reports, *live, timeout);
      }).detach();
    } catch (const std::system_error&) {
      // No thread to serve it: drop this one connection, keep waiting for the real callback.
      live->leave(connection.get());
    }
  }
}

}  // namespace mirel::account
