/*
 * Test helpers that drive the desktop's PulseAudio-compatible server from outside, by spawning
 * pacat and pactl and polling pactl's output until the server shows a change. Player writes a sine
 * to a temporary raw file and plays it with pacat. PausedServer freezes the server process with
 * SIGSTOP, finding it through the desktop script's pid list. SpareSink loads a null-sink module
 * and later unloads it, then sets "speakers" as the default sink again. Every polling loop gives
 * up after kPatience.
 */
#include "pulse_capture_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/linux/linux_backends.h"

// Spawned children get this process's whole environment, so they reach the same audio server as
// the test.
extern char** environ;

namespace mirel::test {

namespace {

// Starts args[0], searched on PATH, and returns its pid, or -1 when posix_spawnp fails. The caller
// must reap the child. The const_cast only fits the char* argv type; the strings are not written,
// and they only need to live until the call returns.
pid_t spawn(const std::vector<std::string>& args, bool quiet = false) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout is silenced, so pactl's error messages still show in the test log.
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawnp returns an error number instead of setting errno; any nonzero value means no
  // child was started.
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// Runs `command` through the shell and collects its stdout in chunks of up to 511 characters. It
// returns an empty string if popen fails. The exit status is ignored, so a failing command shows
// up only as missing or different output.
std::string run_output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

}  // namespace

// An unset, non-numeric, zero or negative MIREL_TEST_SLOWDOWN gives 1; for example "3" gives 3 and
// "0" gives 1.
unsigned test_slowdown() {
  const char* text = std::getenv("MIREL_TEST_SLOWDOWN");
  const long value = text ? std::strtol(text, nullptr, 10) : 1;
  return value > 1 ? static_cast<unsigned>(value) : 1u;
}

// pacat's sink input carries its pid in application.process.id, so the sink-input listing is
// searched for that exact property line every 50 ms. If spawning failed, pid_ is -1, the line
// never appears, and the wait runs the full kPatience before returning false.
bool Player::wait_until_playing() const {
  const std::string owner = "application.process.id = \"" + std::to_string(pid_) + "\"";
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < end) {
    if (run_output("pactl list sink-inputs").find(owner) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::shared_ptr<const audio::CaptureBackend> capture_backend_under_test() {
  return app::linux_capture_backend("Mirel test");
}

// mkstemp only reserves a unique name; its descriptor is closed at once and the file is rewritten
// through ofstream. The file holds 16000 × seconds samples, each round(amplitude · sin(2π · hertz
// · i / 16000)). For example, 30 s gives 480000 samples (960000 bytes), and amplitude is in raw
// 16-bit units.
Player::Player(const std::string& sink, double hertz, double amplitude, int seconds) {
  char name[] = "/tmp/mirel-tone-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  file_ = name;
  std::ofstream out(file_, std::ios::binary);
  const int samples = 16000 * seconds;
  for (int i = 0; i < samples; ++i) {
    const auto s = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hertz * i / 16000.0)));
    out.write(reinterpret_cast<const char*>(&s), sizeof s);
  }
  out.close();
  // The --raw, --format, --rate and --channels flags must match how the file was written above.
  pid_ = spawn(
      {"pacat", "--playback", "--device=" + sink, "--raw", "--format=s16le", "--rate=16000", "--channels=1", file_});
}

// SIGTERM and then waitpid, so no zombie is left; the file is removed even when pacat never
// started.
Player::~Player() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::remove(file_.c_str());
}

// False when pactl can't be spawned, exits nonzero, or is killed by a signal (WIFEXITED is then
// false).
bool pactl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"pactl"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = spawn(argv, true);
  if (pid < 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool set_default_sink(const std::string& name) {
  if (!pactl({"set-default-sink", name})) return false;
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  // pactl prints the name followed by a newline, so the comparison includes it; any other output,
  // including an empty one, keeps the loop waiting.
  while (run_output("pactl get-default-sink") != name + "\n") {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool on_pipewire() {
  const char* server = std::getenv("MIREL_AUDIO_SERVER");
  return server && std::string(server) == "pipewire";
}

// Stops at the first server entry whose SIGSTOP succeeds. An unset MIREL_DESKTOP_TMP, a missing
// file, a malformed line or no matching name leaves pid_ at -1, so paused() is false.
PausedServer::PausedServer() {
  // scripts/desktop-env lists its daemons as "name pid".
  const char* tmp = std::getenv("MIREL_DESKTOP_TMP");
  if (!tmp) return;
  std::ifstream pids(std::string(tmp) + "/pids");
  std::string name;
  pid_t pid = -1;
  while (pids >> name >> pid) {
    if (name == (on_pipewire() ? "pipewire-pulse" : "pulseaudio") && ::kill(pid, SIGSTOP) == 0) {
      pid_ = pid;
      return;
    }
  }
}

// pid_ is reset so a later resume() or the destructor sends no second SIGCONT.
void PausedServer::resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
  pid_ = -1;
}

SpareSink::SpareSink() { load(); }

// The default is always set back to "speakers", whatever it was before the sink was loaded.
SpareSink::~SpareSink() {
  unload();
  set_default_sink("speakers");
}

// Loading twice is a no-op. pactl load-module prints the new module index, which atoi reads. Empty
// output means the load failed and leaves module_ at -1.
void SpareSink::load() {
  if (module_ >= 0) return;
  const std::string index = run_output(std::string("pactl load-module module-null-sink sink_name=") + kName +
                                       " sink_properties=device.description=" + kDescription);
  module_ = index.empty() ? -1 : std::atoi(index.c_str());
}

void SpareSink::unload() {
  // module_ is cleared only when pactl succeeds, so after a failed unload loaded() stays true and
  // the destructor tries again.
  if (module_ >= 0 && pactl({"unload-module", std::to_string(module_)})) module_ = -1;
}

}  // namespace mirel::test
