#include "account/loopback_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "account/answer_page.h"
#include "account/callback_request.h"
#include "common/thread_pool.h"

namespace mirel::account {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 1024;
constexpr std::size_t kRequestLimit = 8192;
constexpr auto kIdlePoll = std::chrono::milliseconds(100);
// After answering, unread input is drained for at most this long so that closing does not reset
// the connection before the browser has read the page.
constexpr auto kDrainTime = std::chrono::milliseconds(1000);
constexpr std::size_t kDrainLimit = 64 * 1024;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Verdicts from the connection threads to the loop, with an eventfd that wakes the loop's poll.
class ConnectionReports {
 public:
  ConnectionReports() : wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  bool valid() const { return wake_.get() >= 0; }
  int wake_fd() const { return wake_.get(); }

  void report(CallbackVerdict verdict) {
    // A request that was not the callback changes nothing for the attempt.
    if (std::holds_alternative<NotCallback>(verdict)) return;
    {
      std::lock_guard lock(mutex_);
      verdicts_.push_back(std::move(verdict));
    }
    const std::uint64_t one = 1;
    (void)!::write(wake_.get(), &one, sizeof one);
  }

  std::optional<CallbackVerdict> take() {
    std::uint64_t count;
    (void)!::read(wake_.get(), &count, sizeof count);
    std::lock_guard lock(mutex_);
    if (verdicts_.empty()) return std::nullopt;
    auto verdict = std::move(verdicts_.front());
    verdicts_.pop_front();
    return verdict;
  }

 private:
  Fd wake_;
  std::mutex mutex_;
  std::deque<CallbackVerdict> verdicts_;
};

// The connections being served. Each has a thread, so their number is bounded: at the limit
// the oldest one still waiting for its request is cut off to make room (an idle or trickling
// client never keeps the browser's callback out). A cut connection's thread ends at once; the
// accept loop waits a moment for such threads rather than ever having more than twice the
// limit. A connection leaves the set before its descriptor is closed, so a cut never reaches a
// reused descriptor.
class LiveConnections {
 public:
  static constexpr std::size_t kLimit = 16;
  static constexpr auto kRoomWait = std::chrono::seconds(2);

  // False: no room even after waiting; the caller drops the connection.
  bool admit(int fd) {
    std::unique_lock lock(mutex_);
    if (live_.size() >= kLimit) {
      auto oldest = std::find_if(live_.begin(), live_.end(), [](const Live& live) { return live.reading; });
      if (oldest != live_.end()) {
        oldest->reading = false;
        oldest->cut = true;
        ::shutdown(oldest->fd, SHUT_RDWR);
      }
    }
    if (!left_.wait_for(lock, kRoomWait, [this] { return live_.size() < 2 * kLimit; })) return false;
    live_.push_back({fd, true, false});
    return true;
  }
  // The request has been read: the connection is answered, not cut off. False when it was cut
  // off: what it read is no request.
  bool read_done(int fd) {
    std::lock_guard lock(mutex_);
    for (auto& live : live_)
      if (live.fd == fd) {
        live.reading = false;
        return !live.cut;
      }
    return false;
  }
  void leave(int fd) {
    {
      std::lock_guard lock(mutex_);
      std::erase_if(live_, [fd](const Live& live) { return live.fd == fd; });
    }
    left_.notify_all();
  }

 private:
  struct Live {
    int fd;
    bool reading;
    bool cut;
  };
  std::mutex mutex_;
  std::condition_variable left_;
  std::deque<Live> live_;  // oldest first
};

void set_timeout(int fd, int option, Clock::duration duration) {
  const auto micros =
      std::max<std::int64_t>(1, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(micros / 1'000'000);
  tv.tv_usec = static_cast<suseconds_t>(micros % 1'000'000);
  setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// Reads the request head; nothing when it is incomplete, too big, or too slow to arrive.
std::optional<std::string> read_request(int fd, Clock::duration budget) {
  const auto until = Clock::now() + budget;
  std::string request;
  char chunk[kChunk];
  for (;;) {
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero()) return std::nullopt;
    // The time-out covers the whole request, so a client that trickles bytes is cut off too.
    set_timeout(fd, SO_RCVTIMEO, left);
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) return request;
    const std::size_t searched_from = request.size() < 3 ? 0 : request.size() - 3;
    request.append(chunk, static_cast<std::size_t>(got));
    if (request.find("\r\n\r\n", searched_from) != std::string::npos) return request;
    if (request.size() >= kRequestLimit) return std::nullopt;
  }
}

void write_all(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void drain(int fd) {
  const auto until = Clock::now() + kDrainTime;
  char sink[kChunk];
  std::size_t drained = 0;
  while (drained < kDrainLimit) {
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero()) return;
    set_timeout(fd, SO_RCVTIMEO, left);
    const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    drained += static_cast<std::size_t>(n);
  }
}

void serve_connection(int raw_fd, const std::shared_ptr<const std::string>& state,
                      const std::shared_ptr<ConnectionReports>& reports, LiveConnections& live,
                      Clock::duration receive_timeout) {
  Fd fd(raw_fd);
  struct Leave {
    LiveConnections& live;
    int fd;
    ~Leave() { live.leave(fd); }
  } leave{live, raw_fd};  // declared after `fd`: leaves the set before the descriptor closes
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  set_timeout(fd.get(), SO_SNDTIMEO, receive_timeout);

  auto request = read_request(fd.get(), receive_timeout);
  if (!live.read_done(fd.get())) request.reset();
  const CallbackVerdict verdict = request ? judge_callback_request(*request, *state) : CallbackVerdict{NotCallback{}};
  const AnswerPage page = std::holds_alternative<CallbackCode>(verdict)    ? AnswerPage::SignedIn
                          : std::holds_alternative<CallbackError>(verdict) ? AnswerPage::CouldNotSignIn
                                                                           : AnswerPage::NotFound;
  write_all(fd.get(), answer_response(page));
  reports->report(verdict);
  ::shutdown(fd.get(), SHUT_WR);
  drain(fd.get());
}

// Accept failures that say nothing about the listener itself: a connection that died while
// queued, or this process out of descriptors or memory for a moment (for example under a flood
// of junk connections). The attempt carries on.
bool is_transient_accept_error(int code) {
  switch (code) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ETIMEDOUT:
      return true;
    default:
      return false;
  }
}

int poll_timeout_ms(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()) + std::chrono::milliseconds(1);
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), kIdlePoll).count());
}

}  // namespace

std::string system_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

Result<LoopbackListener> LoopbackListener::open() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(system_error_text(errno));
  LoopbackListener listener(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail(system_error_text(errno));
  if (::listen(fd, 128) != 0) return fail(system_error_text(errno));
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail(system_error_text(errno));
  listener.port_ = ntohs(address.sin_port);
  return listener;
}

LoopbackListener::LoopbackListener(LoopbackListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), port_(other.port_) {}

LoopbackListener& LoopbackListener::operator=(LoopbackListener&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    port_ = other.port_;
  }
  return *this;
}

LoopbackListener::~LoopbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

ListenerOutcome run_listener_loop(LoopbackListener listener, const std::string& state, const std::atomic<bool>& cancel,
                                  ListenerTimings timings) {
  const auto deadline = Clock::now() + timings.deadline;
  const auto failed = [](int code) { return ListenerOutcome{std::nullopt, "failed: " + system_error_text(code)}; };

  const int flags = fcntl(listener.fd(), F_GETFL);
  if (flags < 0 || fcntl(listener.fd(), F_SETFL, flags | O_NONBLOCK) != 0) return failed(errno);
  auto reports = std::make_shared<ConnectionReports>();
  if (!reports->valid()) return failed(errno);
  const auto shared_state = std::make_shared<const std::string>(state);
  const auto live = std::make_shared<LiveConnections>();

  for (;;) {
    if (auto verdict = reports->take()) {
      if (auto* code = std::get_if<CallbackCode>(&*verdict)) return {std::move(code->code), {}};
      return {std::nullopt, std::get<CallbackError>(*verdict).error};
    }
    if (cancel.load()) return {std::nullopt, "cancelled", true};
    if (Clock::now() >= deadline) return {std::nullopt, "timeout"};

    const int connection = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      const int code = errno;
      const bool idle = code == EAGAIN || code == EWOULDBLOCK;
      if (!idle && !is_transient_accept_error(code)) return failed(code);
      // Wake for a new connection (unless accepting just failed) or a connection's verdict.
      pollfd watch[2] = {{reports->wake_fd(), POLLIN, 0}, {listener.fd(), POLLIN, 0}};
      ::poll(watch, idle ? 2 : 1, poll_timeout_ms(deadline));
      continue;
    }
    if (!live->admit(connection)) {
      ::close(connection);
      continue;
    }
    try {
      std::thread([connection, shared_state, reports, live, timeout = timings.receive_timeout] {
        name_this_thread("mirel-callback");
        serve_connection(connection, shared_state, reports, *live, timeout);
      }).detach();
    } catch (const std::system_error&) {
      // No thread to serve it: drop this one connection, keep waiting for the real callback.
      live->leave(connection);
      ::close(connection);
    }
  }
}

}  // namespace mirel::account
