#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/loopback_socket.h"

namespace mirel::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Formats an errno value as its text plus the number, e.g. ENOENT reads "No such file or directory
// (os error 2)".
std::string system_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

// Closes its descriptor on destruction. release hands the descriptor off and leaves -1, so
// open_loopback_server can pass the socket to PosixServer without closing it.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A zero or negative duration is raised to 1 microsecond, because a zero timeval means no timeout
// at all. For example 1500 ms gives tv_sec 1 and tv_usec 500000.
void set_timeout(int fd, int option, std::chrono::milliseconds duration) {
  const auto micros = std::max<std::int64_t>(1, std::chrono::microseconds(duration).count());
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(micros / 1'000'000);
  tv.tv_usec = static_cast<suseconds_t>(micros % 1'000'000);
  setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

class PosixConnection final : public LoopbackConnection {
 public:
  explicit PosixConnection(int fd) : fd_(fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }

  std::optional<std::size_t> receive(std::span<char> out, std::chrono::milliseconds timeout) override {
    set_timeout(fd_.get(), SO_RCVTIMEO, timeout);
    // Only an interrupting signal retries. A result of 0 means the peer closed its side. A
    // timeout, which recv reports as EAGAIN, or any other error gives nullopt.
    for (;;) {
      const ssize_t got = ::recv(fd_.get(), out.data(), out.size(), 0);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return std::nullopt;
    }
  }

  void send_all(std::string_view data, std::chrono::milliseconds timeout) override {
    set_timeout(fd_.get(), SO_SNDTIMEO, timeout);
    std::size_t sent = 0;
    while (sent < data.size()) {
      // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE. A
      // partial send continues from the new offset, and a timeout or error returns without
      // reporting how much was sent.
      const ssize_t n = ::send(fd_.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  void shutdown_send() override { ::shutdown(fd_.get(), SHUT_WR); }
  void cut() override { ::shutdown(fd_.get(), SHUT_RDWR); }

 private:
  Fd fd_;
};

class EventfdWakeup final : public LoopbackWakeup {
 public:
  // Works as an eventfd counter. signal adds 1 and clear reads it back to zero, so several signals
  // before a poll make one wakeup. Because the eventfd is non-blocking, clear on a zero counter
  // returns at once.
  EventfdWakeup() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  bool valid() const { return fd_.get() >= 0; }
  int fd() const { return fd_.get(); }
  void signal() override {
    const std::uint64_t one = 1;
    (void)!::write(fd_.get(), &one, sizeof one);
  }
  void clear() {
    std::uint64_t count;
    (void)!::read(fd_.get(), &count, sizeof count);
  }

 private:
  Fd fd_;
};

// Accept failures that say nothing about the listener itself: a connection that died while
// queued, or this process out of descriptors or memory for a moment (for example under a flood
// of junk connections).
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

class PosixServer final : public LoopbackServer {
 public:
  PosixServer(int fd, std::uint16_t port, std::shared_ptr<EventfdWakeup> wakeup)
      : fd_(fd), port_(port), wakeup_(std::move(wakeup)) {}

  std::uint16_t port() const override { return port_; }
  std::shared_ptr<LoopbackWakeup> wakeup() const override { return wakeup_; }

  LoopbackAccept accept(std::chrono::milliseconds timeout) override {
    const int connection = ::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) return {std::make_unique<PosixConnection>(connection), std::nullopt};
    const int code = errno;
    // EAGAIN means no connection is queued. After a transient error only the wakeup is polled,
    // because the listener can keep reporting the same pending connection (for example while
    // descriptors run out), and poll would then return at once and spin.
    const bool idle = code == EAGAIN || code == EWOULDBLOCK;
    if (!idle && !is_transient_accept_error(code)) return {nullptr, system_error_text(code)};
    // Wake for a new connection (unless accepting just failed) or a signal.
    pollfd watch[2] = {{wakeup_->fd(), POLLIN, 0}, {fd_.get(), POLLIN, 0}};
    ::poll(watch, idle ? 2 : 1, static_cast<int>(std::max<std::int64_t>(0, timeout.count())));
    // A negative timeout was clamped to 0 above. Draining the eventfd here keeps a handled signal
    // from waking every later poll. Whatever poll returned, this turn's result is empty.
    if (watch[0].revents & POLLIN) wakeup_->clear();
    return {};
  }

 private:
  Fd fd_;
  std::uint16_t port_;
  std::shared_ptr<EventfdWakeup> wakeup_;
};

}  // namespace

// Binds port 0 on the loopback address so the kernel picks a free port, then reads that port back
// with getsockname. On any failure the errno text is returned, and the Fd closes the socket.
Result<std::unique_ptr<LoopbackServer>> open_loopback_server() {
  Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return fail(system_error_text(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return fail(system_error_text(errno));
  if (::listen(fd.get(), 128) != 0) return fail(system_error_text(errno));
  socklen_t length = sizeof address;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return fail(system_error_text(errno));
  auto wakeup = std::make_shared<EventfdWakeup>();
  if (!wakeup->valid()) return fail(system_error_text(errno));
  std::unique_ptr<LoopbackServer> server =
      std::make_unique<PosixServer>(fd.release(), ntohs(address.sin_port), std::move(wakeup));
  return server;
}

}  // namespace mirel::platform
