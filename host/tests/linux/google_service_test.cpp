/*
 * Runs the Google sign-in flow end to end against a locally built Mirel service, with a test
 * browser registered as the desktop default. LocalService adds one user, spawns the service on an
 * OS-chosen port and reads its URL from the service's output. SetUp registers the browser, exports
 * the test account's email and password into the environment, and then starts the service. sign_in
 * drives google_sign_in, which opens the browser through GIO. The first test exchanges the
 * returned code and verifier over HTTP and round-trips the token through the secret store; the
 * second cancels on the service's page.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "account/google_sign_in.h"
#include "account/token_store.h"
#include "common/json.h"
#include "platform/linux/account/getrandom_random.h"
#include "platform/linux/account/secret_credential_store.h"
#include "platform/linux/account/sodium_sha256.h"

// The current environment, passed to posix_spawn so the service sees the same variables as the
// test.
extern char** environ;

namespace mirel::account {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kRepo = MIREL_REPO_DIR;
const fs::path kService = kRepo / "service" / "bin" / "mirel-service";
const fs::path kBrowser = kRepo / "host" / "tests" / "linux" / "google_test_browser.py";
const char* kEmail = "e2e-google@example.test";
const char* kPassword = "correct horse battery staple";

// Runs the command through the shell and returns its standard output. If popen fails the result is
// an empty string, and the exit status is never checked.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The local Mirel service on a free port with a fresh data folder and one account.
class LocalService {
 public:
  // The output and outcome of add-user are ignored. The spawned service listens on port 0 so the
  // OS picks a free port, and url_ is taken from its "listening on" line. If the pipe or the spawn
  // fails, or the output ends before that line, url_ stays empty, and SetUp reports that.
  explicit LocalService(const fs::path& data) {
    run("printf '%s' '" + std::string(kPassword) + "' | '" + kService.string() + "' add-user " + kEmail +
        " --password-stdin --data '" + data.string() + "' 2>&1");
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = kService.string(), port = "--port", zero = "0", data_flag = "--data",
                      data_dir = data.string();
    char* argv[] = {const_cast<char*>(program.c_str()),  const_cast<char*>(port.c_str()),
                    const_cast<char*>(zero.c_str()),     const_cast<char*>(data_flag.c_str()),
                    const_cast<char*>(data_dir.c_str()), nullptr};
    const bool spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (!spawned) {
      ::close(out[0]);
      pid_ = -1;
      return;
    }
    FILE* stream = ::fdopen(out[0], "r");
    char line[512];
    const std::string marker = "mirel-service: listening on ";
    while (std::fgets(line, sizeof line, stream)) {
      std::string text(line);
      if (auto at = text.find(marker); at != std::string::npos) {
        url_ = text.substr(at + marker.size());
        while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
        break;
      }
    }
    // Keep draining its output so that it never blocks on a full pipe.
    drain_ = std::thread([stream] {
      std::array<char, 512> ignored{};
      while (std::fgets(ignored.data(), ignored.size(), stream)) {
      }
      std::fclose(stream);
    });
  }
  // The child is stopped and reaped before the join. The drain thread only finishes at end of
  // file, which comes once the child's end of the pipe closes.
  ~LocalService() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (drain_.joinable()) drain_.join();
  }
  const std::string& url() const { return url_; }

 private:
  // -1 means no child was started, so the destructor sends no signal.
  pid_t pid_ = -1;
  std::string url_;
  std::thread drain_;
};

// Full sign-in against the local service, with a registered default browser opened through GIO
// (the same call the shell makes) that follows the service's redirect to the loopback listener.
class GoogleServiceTest : public testing::Test {
 protected:
  fs::path dir;
  fs::path browser_out;
  std::unique_ptr<LocalService> service;
  platform::linux_impl::GetrandomRandom random;
  platform::linux_impl::SodiumSha256 sha256;
  GoogleAttempt state;
  // Counts calls of the panel callback passed in sign_in; each test expects exactly one.
  int panel_shown = 0;

  void SetUp() override {
    // Only inside the private test desktop: this replaces the default browser.
    if (!std::getenv("MIREL_DESKTOP_ENV")) GTEST_SKIP() << "needs scripts/desktop-env";
    if (!fs::exists(kRepo / "service" / "dist")) GTEST_SKIP() << "the local service is not built";
    // The folder is named after the process id so that concurrent test runs use separate folders.
    dir = fs::temp_directory_path() / ("mirel-google-e2e-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    browser_out = dir / "browser.txt";
    register_test_browser();
    ::setenv("MIREL_TEST_EMAIL", kEmail, 1);
    ::setenv("MIREL_TEST_PASSWORD", kPassword, 1);
    ::setenv("MIREL_TEST_BROWSER_OUT", browser_out.c_str(), 1);
    service = std::make_unique<LocalService>(dir / "data");
    ASSERT_FALSE(service->url().empty()) << "the local service did not start";
  }
  // The service is stopped before its data folder is removed.
  void TearDown() override {
    service.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Writes a desktop entry for the test browser script under XDG_DATA_HOME. It then makes that
  // entry the http and https handler in mimeapps.list under XDG_CONFIG_HOME, which GIO consults
  // for the default application.
  static void register_test_browser() {
    const fs::path applications = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
    fs::create_directories(applications);
    std::ofstream(applications / "mirel-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Mirel Test Browser\nExec=" << kBrowser.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n";
    const fs::path config = std::getenv("XDG_CONFIG_HOME");
    fs::create_directories(config);
    std::ofstream(config / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=mirel-test-browser.desktop\n"
           "x-scheme-handler/https=mirel-test-browser.desktop\n";
  }

  // The open-url callback turns a GIO launch error into a failed Result and frees the GError.
  SignInResult sign_in(const std::string& attempt) {
    SignInServices services{random, sha256,
                            [](const std::string& url) -> Result<void> {
                              GError* error = nullptr;
                              if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
                                std::string text = error ? error->message : "unknown error";
                                if (error) g_error_free(error);
                                return fail(text);
                              }
                              return {};
                            },
                            [this] { ++panel_shown; }, ListenerTimings{60s, 5000ms}};
    return google_sign_in(state, services, service->url() + "/", attempt);
  }

  // Polls up to 200 times at 50 ms, about 10 seconds, for the browser's output file. If the file
  // never appears, the read returns an empty string.
  std::string browser_page() {
    for (int i = 0; i < 200 && !fs::exists(browser_out); ++i) std::this_thread::sleep_for(50ms);
    return read_file(browser_out);
  }
};

TEST_F(GoogleServiceTest, TheCodeAndVerifierExchangeForATokenThatIsStored) {
  auto result = sign_in("e2e-1");
  ASSERT_TRUE(result) << result.error() << "\n" << browser_page();
  EXPECT_EQ(panel_shown, 1);
  EXPECT_NE(browser_page().find("<h1>You're signed in to Mirel</h1>"), std::string::npos) << browser_page();

  Json body = Json::object();
  body["code"] = result->code;
  body["verifier"] = result->verifier;
  const fs::path request = dir / "exchange.json";
  std::ofstream(request) << body.dump();
  // A python3 one-liner posts the exchange as JSON; its output, stderr included, becomes the
  // reply.
  const std::string reply =
      run("python3 -c 'import sys, urllib.request as u; print(u.urlopen(u.Request(sys.argv[1], data=open(sys.argv[2], "
          "\"rb\").read(), headers={\"Content-Type\": \"application/json\"})).read().decode())' '" +
          service->url() + "/v1/auth/desktop/exchange' '" + request.string() + "' 2>&1");
  // Parsed without exceptions, so a reply that is not JSON fails the assertion below, which prints
  // the reply.
  const Json exchanged = Json::parse(reply, nullptr, false);
  ASSERT_TRUE(exchanged.is_object() && exchanged.contains("access_token")) << reply;

  platform::linux_impl::SecretCredentialStore store;
  const std::string token = exchanged["access_token"].get<std::string>();
  ASSERT_TRUE(save_token(store, token));
  // loaded holds a Result of an optional token, which is why it needs the double dereference
  // below.
  auto loaded = load_token(store);
  ASSERT_TRUE(loaded && loaded->has_value());
  EXPECT_EQ(**loaded, token);
  EXPECT_TRUE(clear_token(store));
}

// The variable is set only around sign_in and unset before any assertion can return early, so it
// does not leak into other tests.
TEST_F(GoogleServiceTest, CancellingOnTheServicesPageEndsWithItsErrorCode) {
  ::setenv("MIREL_TEST_BROWSER_ACTION", "cancel", 1);
  auto result = sign_in("e2e-2");
  ::unsetenv("MIREL_TEST_BROWSER_ACTION");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "access_denied");
  EXPECT_EQ(panel_shown, 1);
  EXPECT_NE(browser_page().find("<h1>Mirel couldn't sign you in</h1>"), std::string::npos) << browser_page();
}

}  // namespace
}  // namespace mirel::account
