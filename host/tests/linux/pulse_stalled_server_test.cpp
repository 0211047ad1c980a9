#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "platform/linux/audio/pulse_capture.h"
#include "platform/linux/audio/pulse_capture_app.h"
#include "platform/linux/audio/pulse_connection.h"
#include "platform/linux/audio/pulse_context.h"

namespace mirel::platform::linux_impl {
namespace {

// A server that takes connections and never answers, as a stopped or hung one does.
class StalledServer {
 public:
  StalledServer() {
    path_ = std::filesystem::temp_directory_path() / ("mirel-stalled-" + std::to_string(::getpid()));
    std::filesystem::remove(path_);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~StalledServer() {
    if (fd_ >= 0) ::close(fd_);
    std::filesystem::remove(path_);
  }
  bool listening() const { return fd_ >= 0; }
  std::string address() const { return "unix:" + path_.string(); }
  // Waits until a client has connected (it then waits for an answer that never comes).
  bool wait_for_caller(std::chrono::milliseconds limit) const {
    pollfd waiting{fd_, POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(limit.count())) == 1;
  }
  // From now on the address leads to `socket` (callers already connected stay stalled).
  bool forward_to(const std::filesystem::path& socket) const {
    const auto link = path_.string() + ".link";
    std::error_code error;
    std::filesystem::create_symlink(socket, link, error);
    if (error) return false;
    std::filesystem::rename(link, path_, error);
    return !error;
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// Every wait on the server ends: connecting, opening a device's stream, activating an
// application's capture (with its own text), and the shared connection.
TEST(PulseStalledServer, EveryWaitEndsWithItsTimeoutText) {
  StalledServer server;
  ASSERT_TRUE(server.listening());
  const std::string timeout = PulseContext::timeout_text();

  auto context =
      PulseContext::connect("Mirel test", server.address().c_str(), pulse_deadline(std::chrono::milliseconds(300)));
  ASSERT_FALSE(context.ok());
  EXPECT_EQ(context.error(), timeout);

  PulseCaptureStreams streams(server.address());
  auto input = streams.open_input("mirel_mic");
  ASSERT_FALSE(input.ok());
  EXPECT_EQ(input.error(), timeout);

  auto app = open_pulse_app_stream(server.address(), static_cast<std::uint32_t>(::getpid()));
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error(), "activation timed out");

  PulseConnection shared("Mirel test", server.address());
  auto got = shared.get();
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), timeout);
}

// While one caller's connection attempt waits on a stalled server, another caller that can reach
// a server is answered at once; the stalled attempt ending later leaves that connection in place.
TEST(PulseStalledServer, ASecondCallerIsNotHeldBehindAStalledConnect) {
  const char* real = std::getenv("PULSE_SERVER");
  if (!real || !std::string_view(real).starts_with("unix:")) GTEST_SKIP() << "needs the desktop's PulseAudio socket";
  StalledServer server;
  ASSERT_TRUE(server.listening());
  PulseConnection shared("Mirel test", server.address());

  std::atomic<bool> first_done = false;
  auto first = std::async(std::launch::async, [&] {
    auto got = shared.get();
    first_done = true;
    return got;
  });
  ASSERT_TRUE(server.wait_for_caller(std::chrono::seconds(20)));
  ASSERT_TRUE(server.forward_to(std::string(real).substr(5)));

  auto second = shared.get();
  const bool first_still_waiting = !first_done;
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_TRUE(first_still_waiting);

  auto stalled = first.get();
  ASSERT_FALSE(stalled.ok());
  EXPECT_EQ(stalled.error(), PulseContext::timeout_text());
  auto again = shared.get();
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->get(), second->get());
}

// A server that is not there at all fails the activation at once, with the system's text.
TEST(PulseStalledServer, NoServerFailsTheActivation) {
  auto app = open_pulse_app_stream("unix:/nonexistent/mirel-pulse", static_cast<std::uint32_t>(::getpid()));
  ASSERT_FALSE(app.ok());
  EXPECT_TRUE(app.error().starts_with("couldn't start app audio capture: ")) << app.error();
}

}  // namespace
}  // namespace mirel::platform::linux_impl
