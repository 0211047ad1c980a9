#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/linux/pulse_capture.h"
#include "platform/linux/pulse_capture_app.h"
#include "platform/linux/pulse_connection.h"
#include "platform/linux/pulse_context.h"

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

// A server that is not there at all fails the activation at once, with the system's text.
TEST(PulseStalledServer, NoServerFailsTheActivation) {
  auto app = open_pulse_app_stream("unix:/nonexistent/mirel-pulse", static_cast<std::uint32_t>(::getpid()));
  ASSERT_FALSE(app.ok());
  EXPECT_TRUE(app.error().starts_with("couldn't start app audio capture: ")) << app.error();
}

}  // namespace
}  // namespace mirel::platform::linux_impl
