/*
 * Plays the browser and local clients against the sign-in listener from tests. FakeOpener stands
 * in for the default browser: it records each start address and lets a test block until the n-th
 * one appears. A small set of socket wrappers hides the POSIX and Winsock differences. Connection,
 * request and get build on them to send raw bytes and read until the server closes. thread_count
 * lets a test check how many threads the listener uses.
 */
#pragma once

// Test helpers that play the browser's part against the loopback listener over real sockets.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which must come before windows.h.
#include <tlhelp32.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mirel::account::testing_browser {

// The start address's query, as the service would read it.
struct StartAddress {
  std::string url;
  // Stays 0 only if never filled in, since read_start_address always parses a port.
  std::uint16_t port = 0;
  std::string challenge;
  std::string state;
};

// Returns the raw value of the first name= pair in the query, without decoding it, or an empty
// string when there is none. Pairs end at '&' or '#', and the scan stops at the fragment. For
// "x?a=1#b=2", asking for b gives "".
inline std::string query_param(const std::string& url, const std::string& name) {
  const auto query = url.find('?');
  if (query == std::string::npos) return {};
  const std::string key = name + "=";
  std::size_t at = query + 1;
  while (at < url.size()) {
    const auto end = url.find_first_of("&#", at);
    const std::string pair = url.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (pair.rfind(key, 0) == 0) return pair.substr(key.size());
    if (end == std::string::npos || url[end] == '#') break;
    at = end + 1;
  }
  return {};
}

inline StartAddress read_start_address(const std::string& url) {
  StartAddress address;
  address.url = url;
  // std::stoi throws when desktop_port is missing or not a number, which fails the test at this
  // point.
  address.port = static_cast<std::uint16_t>(std::stoi(query_param(url, "desktop_port")));
  address.challenge = query_param(url, "desktop_challenge");
  address.state = query_param(url, "desktop_state");
  return address;
}

// A fake default browser: remembers every address it is asked to open.
class FakeOpener {
 public:
  // The lock is released before notifying, so woken waiters do not block straight away on the
  // mutex.
  void open(const std::string& url) {
    {
      std::lock_guard lock(mutex_);
      urls_.push_back(url);
    }
    opened_.notify_all();
  }

  // Waits for the n-th (1-based) address opened.
  StartAddress wait_for(std::size_t n = 1) {
    std::unique_lock lock(mutex_);
    // Gives up after 20 s by throwing, so a listener that never opens the browser fails the test
    // instead of hanging it.
    if (!opened_.wait_for(lock, std::chrono::seconds(20), [&] { return urls_.size() >= n; }))
      throw std::runtime_error("the browser was never opened");
    return read_start_address(urls_[n - 1]);
  }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return urls_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  std::vector<std::string> urls_;
};

// The socket calls the helpers use, on POSIX and on Winsock.
#ifdef _WIN32
using SocketHandle = SOCKET;
inline constexpr SocketHandle kNoSocket = INVALID_SOCKET;
inline constexpr int kNoSignal = 0;
inline constexpr int kShutSend = SD_SEND;
inline void close_socket(SocketHandle socket) { closesocket(socket); }
inline SocketHandle open_socket() {
  // WSAStartup runs once, on the first socket opened. If it fails, every later open_socket returns
  // INVALID_SOCKET.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started ? ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
}
inline void set_receive_timeout(SocketHandle socket, int seconds) {
  const DWORD ms = static_cast<DWORD>(seconds) * 1000;
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
// MSG_NOSIGNAL makes writing to a connection the server already closed return an error instead of
// raising SIGPIPE.
inline constexpr int kNoSignal = MSG_NOSIGNAL;
inline constexpr int kShutSend = SHUT_WR;
inline void close_socket(SocketHandle socket) { ::close(socket); }
inline SocketHandle open_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
inline void set_receive_timeout(SocketHandle socket, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}
#endif

// How many threads this process has.
inline std::size_t thread_count() {
#ifdef _WIN32
  // Snapshots the threads of every process and counts those owned by this one.
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) throw std::runtime_error("thread snapshot");
  std::size_t count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
#else
  std::size_t count = 0;
  // Each entry under /proc/self/task is one thread of this process.
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
#endif
}

// One client connection to 127.0.0.1:port.
class Connection {
 public:
  explicit Connection(std::uint16_t port) : fd_(open_socket()) {
    if (fd_ == kNoSocket) throw std::runtime_error("socket");
    const int one = 1;
    // Disables Nagle's algorithm so each send goes out promptly as its own segment, which the
    // split-packet test relies on.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    // A 20 s receive timeout makes read_all stop with an error rather than hang if the server
    // never closes.
    set_receive_timeout(fd_, 20);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("connect");
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // Moving leaves kNoSocket behind, so the old object's destructor closes nothing. Vectors of
  // Connection need this when they grow.
  Connection(Connection&& other) noexcept : fd_(other.fd_) { other.fd_ = kNoSocket; }
  ~Connection() {
    if (fd_ != kNoSocket) close_socket(fd_);
  }

  void send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const auto n = ::send(fd_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), kNoSignal);
      // Stops quietly on an error or a closed connection, leaving the rest unsent.
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  // Like a client that has said all it will say.
  void finish_sending() { ::shutdown(fd_, kShutSend); }

  // Everything the server writes until it closes the connection.
  std::string read_all() {
    std::string out;
    char buffer[4096];
    for (;;) {
      const auto n = ::recv(fd_, buffer, static_cast<int>(sizeof buffer), 0);
      // Zero means the server closed and a negative value means an error or the receive timeout.
      // Either one ends the read.
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  SocketHandle fd_;
};

// Sends one whole request and returns the whole answer.
inline std::string request(std::uint16_t port, const std::string& bytes) {
  // Does not half-close, so the answer only ends when the server closes the connection itself.
  Connection connection(port);
  connection.send(bytes);
  return connection.read_all();
}

inline std::string get(std::uint16_t port, const std::string& target) {
  return request(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n");
}

// Everything before the first CRLF. The whole response is returned if there is none, and an empty
// string if nothing was received.
inline std::string status_line(const std::string& response) { return response.substr(0, response.find("\r\n")); }

}  // namespace mirel::account::testing_browser
