#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "platform/loopback_socket.h"
#include "platform/windows/base/system_error.h"

namespace mirel::platform {

namespace {

using windows::system_error_text;

// Winsock is started once for the process and left running until it exits.
std::optional<std::string> start_winsock() {
  // The lambda runs once, under thread-safe static initialisation. A failure is kept and returned
  // to every later caller, and WSACleanup is never called.
  static const std::optional<std::string> started = []() -> std::optional<std::string> {
    WSADATA data;
    const int code = WSAStartup(MAKEWORD(2, 2), &data);
    if (code != 0) return system_error_text(static_cast<std::uint32_t>(code));
    return std::nullopt;
  }();
  return started;
}

// Winsock reports its failures through WSAGetLastError rather than GetLastError.
std::string last_error_text() { return system_error_text(static_cast<std::uint32_t>(WSAGetLastError())); }

class Socket {
 public:
  explicit Socket(SOCKET socket) : socket_(socket) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }
  SOCKET get() const { return socket_; }
  // Hands the socket out without closing it. open_loopback_server uses this to pass the listener
  // to the server.
  SOCKET release() { return std::exchange(socket_, INVALID_SOCKET); }

 private:
  SOCKET socket_;
};

// WSACreateEvent makes a manual-reset event, so whoever waits on it must reset it.
class Event {
 public:
  Event() : event_(WSACreateEvent()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    if (event_ != WSA_INVALID_EVENT) WSACloseEvent(event_);
  }
  bool valid() const { return event_ != WSA_INVALID_EVENT; }
  WSAEVENT get() const { return event_; }

 private:
  WSAEVENT event_;
};

void set_timeout(SOCKET socket, int option, std::chrono::milliseconds timeout) {
  // Zero would mean "wait for ever".
  const DWORD ms = static_cast<DWORD>(std::clamp<std::int64_t>(timeout.count(), 1, 0x7FFFFFFF));
  setsockopt(socket, SOL_SOCKET, option, reinterpret_cast<const char*>(&ms), sizeof ms);
}

class WinsockConnection final : public LoopbackConnection {
 public:
  explicit WinsockConnection(SOCKET socket) : socket_(socket) {
    // An accepted socket inherits the listener's event selection and non-blocking mode.
    WSAEventSelect(socket, nullptr, 0);
    // Winsock refuses FIONBIO while events are selected, so the selection is cleared first.
    // Setting 0 makes the socket blocking again, and send_all relies on blocking sends bounded by
    // SO_SNDTIMEO.
    u_long blocking = 0;
    ioctlsocket(socket, FIONBIO, &blocking);
  }

  // Waits in short slices rather than in a blocking recv: a shutdown from another thread does
  // not always end a blocking recv (Wine keeps waiting), a cut must end this one at once.
  std::optional<std::size_t> receive(std::span<char> out, std::chrono::milliseconds timeout) override {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (cut_.load()) return std::nullopt;
      // Rounding up keeps 0.4 ms of remaining time as a 1 ms wait, instead of ending the call
      // early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left <= std::chrono::milliseconds::zero()) return std::nullopt;
      WSAPOLLFD watch{socket_.get(), POLLRDNORM, 0};
      // Each poll waits at most kCutCheck, so cut_ is checked at least every 100 ms. A 250 ms
      // timeout polls for 100, 100 and then 50 ms.
      const int ready = WSAPoll(&watch, 1, static_cast<INT>(std::min(left, kCutCheck).count()));
      if (ready == SOCKET_ERROR) return std::nullopt;
      if (ready == 0) continue;
      // recv takes an int length, so larger buffers are read up to 0x7FFFFFFF bytes at a time.
      const int size = static_cast<int>(std::min<std::size_t>(out.size(), 0x7FFFFFFF));
      const int got = recv(socket_.get(), out.data(), size, 0);
      if (got == SOCKET_ERROR) return std::nullopt;
      // An orderly close by the peer also makes the socket readable and returns 0 here. nullopt
      // means a timeout, a cut or an error.
      return static_cast<std::size_t>(got);
    }
  }

  // Loops until every byte is sent. It stops silently on an error, a send timeout or a send of
  // zero bytes, and does not report how much went out.
  void send_all(std::string_view data, std::chrono::milliseconds timeout) override {
    set_timeout(socket_.get(), SO_SNDTIMEO, timeout);
    std::size_t sent = 0;
    while (sent < data.size()) {
      const int size = static_cast<int>(std::min<std::size_t>(data.size() - sent, 0x7FFFFFFF));
      const int n = send(socket_.get(), data.data() + sent, size, 0);
      if (n == SOCKET_ERROR || n == 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  // A half-close: the peer reads end-of-stream after the data, and this side can still receive.
  void shutdown_send() override { shutdown(socket_.get(), SD_SEND); }
  void cut() override {
    // The flag is set before the shutdown, so a receive on another thread returns at its next
    // check even if the shutdown does not wake its poll.
    cut_ = true;
    shutdown(socket_.get(), SD_BOTH);
  }

 private:
  static constexpr std::chrono::milliseconds kCutCheck{100};
  Socket socket_;
  std::atomic<bool> cut_{false};
};

class EventWakeup final : public LoopbackWakeup {
 public:
  bool valid() const { return event_.valid(); }
  WSAEVENT event() const { return event_.get(); }
  // Sets the event that accept also waits on. accept resets it after waking on it.
  void signal() override { WSASetEvent(event_.get()); }
  void clear() { WSAResetEvent(event_.get()); }

 private:
  Event event_;
};

// Accept failures that say nothing about the listener itself: a connection that died while
// queued, or the process out of sockets or buffers for a moment.
bool is_transient_accept_error(int code) {
  switch (code) {
    case WSAEINTR:
    case WSAEINPROGRESS:
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAEMFILE:
    case WSAENOBUFS:
    case WSAENETDOWN:
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH:
    case WSAETIMEDOUT:
      return true;
    default:
      return false;
  }
}

class WinsockServer final : public LoopbackServer {
 public:
  WinsockServer(SOCKET socket, std::uint16_t port, std::unique_ptr<Event> readable, std::shared_ptr<EventWakeup> wakeup)
      : socket_(socket), port_(port), readable_(std::move(readable)), wakeup_(std::move(wakeup)) {}

  std::uint16_t port() const override { return port_; }
  std::shared_ptr<LoopbackWakeup> wakeup() const override { return wakeup_; }

  LoopbackAccept accept(std::chrono::milliseconds timeout) override {
    // Accepting re-arms the accept event, so a connection that arrives after this reset and
    // after the accept below still signals the wait.
    WSAResetEvent(readable_->get());
    // The listener is non-blocking because of WSAEventSelect, so this returns at once when no
    // connection is queued.
    const SOCKET connection = ::accept(socket_.get(), nullptr, nullptr);
    if (connection != INVALID_SOCKET) return {std::make_unique<WinsockConnection>(connection), std::nullopt};
    const int code = WSAGetLastError();
    const bool idle = code == WSAEWOULDBLOCK;
    // Only errors that mean the listener itself failed are returned. Would-block and transient
    // errors go on to wait and return an empty result.
    if (!idle && !is_transient_accept_error(code))
      return {nullptr, system_error_text(static_cast<std::uint32_t>(code))};
    // Wake for a new connection (unless accepting just failed) or a signal.
    const WSAEVENT events[2] = {wakeup_->event(), readable_->get()};
    // A negative timeout becomes 0, which checks the events without waiting.
    const DWORD ms = static_cast<DWORD>(std::max<std::int64_t>(0, timeout.count()));
    // events[0] is the wakeup event, so WSA_WAIT_EVENT_0 means signal() was called. After a
    // transient failure only that event is waited on, up to the timeout.
    const DWORD woke = WSAWaitForMultipleEvents(idle ? 2 : 1, events, FALSE, ms, FALSE);
    // The wakeup event is manual-reset and would otherwise stay signalled, making every later wait
    // return at once.
    if (woke == WSA_WAIT_EVENT_0) wakeup_->clear();
    return {};
  }

 private:
  Socket socket_;
  std::uint16_t port_;
  std::unique_ptr<Event> readable_;
  std::shared_ptr<EventWakeup> wakeup_;
};

}  // namespace

Result<std::unique_ptr<LoopbackServer>> open_loopback_server() {
  if (auto failed = start_winsock()) return fail(*failed);
  // WSA_FLAG_NO_HANDLE_INHERIT keeps child processes from inheriting the listening socket.
  Socket socket(
      WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
  if (socket.get() == INVALID_SOCKET) return fail(last_error_text());
  // No other process may bind the same port and take the callback.
  const BOOL exclusive = TRUE;
  if (setsockopt(socket.get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof exclusive) != 0)
    return fail(last_error_text());
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a port. getsockname below reads the chosen port back into
  // address.
  address.sin_port = 0;
  if (bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail(last_error_text());
  if (listen(socket.get(), 128) != 0) return fail(last_error_text());
  int length = sizeof address;
  if (getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail(last_error_text());

  auto readable = std::make_unique<Event>();
  auto wakeup = std::make_shared<EventWakeup>();
  if (!readable->valid() || !wakeup->valid()) return fail(last_error_text());
  // Besides attaching the accept event, WSAEventSelect puts the listener into non-blocking mode,
  // which accept depends on.
  if (WSAEventSelect(socket.get(), readable->get(), FD_ACCEPT) != 0) return fail(last_error_text());
  // On every earlier failure the Socket destructor closes the listener. Here ownership moves to
  // the server.
  std::unique_ptr<LoopbackServer> server = std::make_unique<WinsockServer>(socket.release(), ntohs(address.sin_port),
                                                                           std::move(readable), std::move(wakeup));
  return server;
}

}  // namespace mirel::platform
