/*
 * Runs the Python WebDriver end-to-end script against the built mirel executable. The test passes
 * when the script exits with 0 and prints "capture through the host: ok". It is skipped when there
 * is no desktop environment, no built executable, or no WebKitWebDriver.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// start_capture and stop_capture on the real `mirel` under WebDriver; see pulse_capture_webdriver_e2e.py.
TEST(PulseCaptureWebDriver, FramesReachThePageInOrderAndStopWithTheCapture) {
  if (!std::getenv("MIREL_DESKTOP_ENV")) GTEST_SKIP() << "needs scripts/desktop-env";
  const fs::path here = fs::path(__FILE__).parent_path();
  // The executable is looked for two directories above the running test binary.
  const fs::path mirel = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "mirel";
  if (!fs::exists(mirel)) GTEST_SKIP() << "the mirel executable is not built";
  if (!fs::exists("/usr/bin/WebKitWebDriver")) GTEST_SKIP() << "WebKitWebDriver is not installed";

  // Both paths are single-quoted for the shell, and stderr is merged so a failure shows the
  // script's own messages.
  const std::string command =
      "python3 '" + (here / "pulse_capture_webdriver_e2e.py").string() + "' '" + mirel.string() + "' 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  // pclose returns a wait status, so it is decoded with WIFEXITED and WEXITSTATUS.
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("capture through the host: ok"), std::string::npos) << output;
}

}  // namespace
