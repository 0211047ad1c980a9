/*
 * Integration tests of the audio catalog against the desktop server: device listing and defaults,
 * playing and corked apps with their peak levels, meters that stop when unread, and the error
 * texts when a private pulseaudio server is stopped. Child runs silenced helper processes with
 * chosen environment overrides. tone_file writes the WAV that paplay plays, and CorkedStream adds
 * a paused stream credited to another pid. The PulseCatalog fixture shares one PulseConnection
 * between endpoints and sessions and sets "speakers" back as the default sink after each test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "app/audio_catalog_commands.h"
#include "audio/app_catalog.h"
#include "audio/audio_levels.h"
#include "audio/device_catalog.h"
#include "fakes/fake_app_icons.h"
#include "fakes/fake_capture_protection.h"
#include "fakes/fake_shell.h"
#include "platform/linux/apps/proc_processes.h"
#include "platform/linux/audio/pulse_endpoints.h"
#include "platform/linux/audio/pulse_sessions.h"
#include "pulse_capture_support.h"

// Read so each Child can copy the inherited environment, minus any overridden names.
extern char** environ;

namespace mirel {
namespace {

using namespace std::chrono_literals;
using platform::AudioDirection;
using platform::linux_impl::PulseConnection;
using platform::linux_impl::PulseContext;
using platform::linux_impl::PulseEndpoints;
using platform::linux_impl::PulseSessions;
namespace fs = std::filesystem;

// A child process, ended (SIGTERM) and reaped when dropped.
class Child {
 public:
  // The arguments are taken by value because argv needs writable char* into them. stdout and
  // stderr go to /dev/null. If spawning fails, pid_ is -1.
  explicit Child(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // `env` entries replace inherited ones of the same name.
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      // The name keeps its '=', so an override "PULSE_SERVER=..." replaces only that variable, not
      // one that merely starts with the same letters. An entry without '=' gives an empty name,
      // which every override matches, so such an entry is dropped.
      const auto name = entry.substr(0, entry.find('=') + 1);
      if (std::none_of(env.begin(), env.end(), [&](const std::string& own) { return own.starts_with(name); }))
        environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The pid as the unsigned type used for application.process.id and the app listing.
  std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }
  // Calling stop twice, or after a failed spawn, does nothing.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// A sine tone as a 16 kHz mono 16-bit WAV file.
std::string tone_file(double amplitude, int seconds) {
  // The pid and the amplitude × 100 in the name keep parallel test processes and different tones
  // apart; 0.5 gives "-50.wav".
  const std::string path = (fs::temp_directory_path() / ("mirel-catalog-tone-" + std::to_string(getpid()) + "-" +
                                                         std::to_string(int(amplitude * 100)) + ".wav"))
                               .string();
  const std::uint32_t samples = 16000u * static_cast<std::uint32_t>(seconds);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // RIFF size = 36 header bytes after this field plus the data bytes (2 per sample).
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  // PCM format 1, mono, 16000 Hz, byte rate 32000 (16000 × 2), block align 2, 16 bits per sample.
  u32(16), u16(1), u16(1), u32(16000), u32(32000), u16(2), u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(i * 0.2)))));
  return path;
}

// Polls (real time) until `ready` holds or `limit` passes; the result says which. The limit only
// matters on a slow, loaded machine: a wait ends as soon as `ready` holds.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit = 20s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // `ready` is checked before the first sleep, so a condition that already holds returns at once.
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// A playback stream that stays corked, attributed to `owner` (application.process.id).
class CorkedStream {
 public:
  // Uses its own PulseContext; if connecting fails, no stream exists and the test simply sees
  // fewer apps. The stream is created under the context's lock, and setting application.process.id
  // to `owner` makes the server credit it to that process. PA_STREAM_START_CORKED keeps it silent,
  // so its app is listed as inactive with a peak of 0.
  CorkedStream(const std::string& sink, std::uint32_t owner) {
    auto pulse = PulseContext::connect("Mirel catalog test");
    if (!pulse) return;
    pulse_ = std::move(*pulse);
    PulseContext::Lock lock(*pulse_);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_PROCESS_ID, std::to_string(owner).c_str());
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 16000, 1};
    stream_.reset(pa_stream_new_with_proplist(pulse_->context(), "corked", &spec, nullptr, props));
    pa_proplist_free(props);
    pa_stream_connect_playback(stream_.get(), sink.c_str(), nullptr, PA_STREAM_START_CORKED, nullptr, nullptr);
  }
  // The stream is released under the lock while the context is still alive.
  ~CorkedStream() {
    if (!pulse_) return;
    PulseContext::Lock lock(*pulse_);
    stream_.reset();
  }

 private:
  std::unique_ptr<PulseContext> pulse_;
  platform::linux_impl::PulseStreamPtr stream_;
};

class PulseCatalog : public testing::Test {
 protected:
  // One connection shared by endpoints and sessions, as the app wires them.
  std::shared_ptr<PulseConnection> connection = std::make_shared<PulseConnection>("Mirel catalog test");
  PulseEndpoints endpoints{connection};
  PulseSessions sessions{connection};
  platform::linux_impl::ProcProcesses processes;

  // Runs after every test, so a test that changes the default sink doesn't affect the next one.
  void TearDown() override { test::set_default_sink("speakers"); }

  // Returns the error text in place of JSON, so a failed listing shows in the EXPECT_EQ message.
  std::string devices(AudioDirection direction) {
    auto listed = audio::list_devices(endpoints, direction);
    if (!listed) return listed.error();
    return audio::devices_json(*listed).dump();
  }
};

TEST_F(PulseCatalog, ListsTheVirtualDevicesAndFollowsTheDefaultSink) {
  // The default device is listed first.
  EXPECT_EQ(devices(AudioDirection::Input),
            R"([{"id":"mic","name":"Virtual Microphone","isDefault":true,"isCommunications":true}])");
  EXPECT_EQ(devices(AudioDirection::Output),
            R"([{"id":"speakers","name":"Speakers","isDefault":true,"isCommunications":true},)"
            R"({"id":"headset","name":"Headset","isDefault":false,"isCommunications":false},)"
            R"({"id":"mic_feed","name":"Virtual Microphone Feed","isDefault":false,"isCommunications":false}])");
  auto speakers = endpoints.default_id(AudioDirection::Output, platform::AudioRole::Communications);
  ASSERT_TRUE(speakers.ok()) << speakers.error();
  EXPECT_EQ(*speakers, "speakers");

  ASSERT_TRUE(test::set_default_sink("headset"));
  // PipeWire's server is asked afresh at most twice a second.
  const auto give_up = std::chrono::steady_clock::now() + test::kPatience;
  // The Console role is polled because the server may report the new default a moment late.
  auto is_headset = [&] {
    auto id = endpoints.default_id(AudioDirection::Output, platform::AudioRole::Console);
    return id && *id == "headset";
  };
  while (!is_headset() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(50ms);
  // Headset now comes first and is marked both default and communications; speakers moves down.
  EXPECT_EQ(devices(AudioDirection::Output),
            R"([{"id":"headset","name":"Headset","isDefault":true,"isCommunications":true},)"
            R"({"id":"speakers","name":"Speakers","isDefault":false,"isCommunications":false},)"
            R"({"id":"mic_feed","name":"Virtual Microphone Feed","isDefault":false,"isCommunications":false}])");
  EXPECT_EQ(*endpoints.default_id(AudioDirection::Output, platform::AudioRole::Console), "headset");
  EXPECT_EQ(*endpoints.default_id(AudioDirection::Input, platform::AudioRole::Console), "mic");
}

TEST_F(PulseCatalog, PlayingAndCorkedAppsAreListedWithTheirLevels) {
  const std::string tone = tone_file(0.5, 30);
  // paplay plays the tone, and a sleeping process owns the corked stream, giving one active app
  // and one inactive app.
  Child player({"paplay", "--device=speakers", tone});
  Child owner({"sleep", "60"});
  CorkedStream corked("speakers", owner.pid());

  std::vector<audio::AudioApp> apps;
  ASSERT_TRUE(eventually([&] {
    auto listed = audio::list_audio_apps(sessions, processes);
    if (!listed) return false;
    apps = *listed;
    // Waits until both apps are listed and the first, the playing one, is active.
    return apps.size() >= 2 && apps[0].active;
  })) << audio::apps_json(apps).dump();
  // The player's executable is pacat (paplay is a link to it).
  EXPECT_EQ(audio::apps_json(apps).dump(),
            (Json{{{"pid", player.pid()}, {"exe", "pacat"}, {"name", "pacat"}, {"active", true}},
                  {{"pid", owner.pid()}, {"exe", "sleep"}, {"name", "sleep"}, {"active", false}}}
                 .dump()));

  audio::AudioLevels levels;
  // -1 marks a pid missing from the levels, which is distinct from a silent app's 0.
  auto peak_of = [&](std::uint32_t pid) {
    for (const auto& app : levels.apps)
      if (app.pid == pid) return app.peak;
    return -1.0f;
  };
  ASSERT_TRUE(eventually([&] {
    auto read = audio::read_audio_levels(endpoints, sessions, processes);
    if (!read) return false;
    levels = *read;
    // Waits until the meters have seen the tone playing on both the app and the default output.
    return peak_of(player.pid()) > 0.4f && levels.default_output > 0.4f;
  })) << audio::levels_json(levels).dump();
  // The 0.5-amplitude tone should peak at about 0.5.
  EXPECT_NEAR(peak_of(player.pid()), 0.5f, 0.03f);
  EXPECT_EQ(peak_of(owner.pid()), 0.0f);
  EXPECT_NEAR(levels.default_output, 0.5f, 0.03f);
  EXPECT_EQ(levels.communications, levels.default_output);
  ASSERT_EQ(levels.outputs.size(), 3u);
  EXPECT_EQ(levels.outputs[0].id, "speakers");
  EXPECT_EQ(levels.outputs[1].id, "headset");
  EXPECT_EQ(levels.outputs[1].peak, 0.0f);
  EXPECT_EQ(sessions.levels().running_meters(), 5u);  // three sinks, two sink inputs

  // Once the player is gone, only the corked owner should remain listed.
  player.stop();
  ASSERT_TRUE(eventually([&] {
    auto listed = audio::list_audio_apps(sessions, processes);
    return listed && listed->size() == 1;
  }));
  fs::remove(tone);
}

TEST_F(PulseCatalog, MetersStopOnceNobodyReadsThem) {
  platform::linux_impl::PulseLevels levels(connection, 500ms);
  auto read = levels.read();
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->outputs.size(), 3u);
  // One meter per sink right after a read; with no further reads they must all stop.
  EXPECT_EQ(levels.running_meters(), 3u);
  EXPECT_TRUE(eventually([&] { return levels.running_meters() == 0; }));
  // Reading again brings them back.
  ASSERT_TRUE(levels.read().ok());
  EXPECT_EQ(levels.running_meters(), 3u);
}

// A private server that the test can stop, reached through its own socket.
class PrivateServer {
 public:
  // The directory is per pid and owner-only. The config makes any failing line fatal (.fail),
  // opens a socket with anonymous access so no cookie is needed, and provides a single null sink
  // named "only".
  PrivateServer() : dir_(fs::temp_directory_path() / ("mirel-catalog-pulse-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms::owner_all);
    const std::string config = (dir_ / "server.pa").string();
    std::ofstream(config) << ".fail\nload-module module-native-protocol-unix socket=" << socket()
                          << " auth-anonymous=1\nload-module module-null-sink sink_name=only\n";
    // No default config, foreground, no pid file, no realtime or high priority, so it runs as a
    // plain child that Child can stop.
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"pulseaudio", "-n", "-F", config, "--daemonize=no", "--system=false",
                                 "--exit-idle-time=-1", "--use-pid-file=false", "--realtime=false",
                                 "--high-priority=false"},
        std::vector<std::string>{"PULSE_RUNTIME_PATH=" + (dir_ / "runtime").string(),
                                 "PULSE_STATE_PATH=" + (dir_ / "state").string(),
                                 // Off the session bus, where the desktop's server holds the name.
                                 "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string()});
  }
  ~PrivateServer() {
    // The server is stopped before its directory is removed.
    server_.reset();
    fs::remove_all(dir_);
  }
  std::string socket() const { return (dir_ / "native").string(); }
  std::string address() const { return "unix:" + socket(); }
  // After this, connecting to the address is refused.
  void stop() { server_->stop(); }

 private:
  fs::path dir_;
  std::unique_ptr<Child> server_;
};

TEST(PulseCatalogServer, AStoppedServerGivesTheListingFailureTexts) {
  PrivateServer server;
  auto connection = std::make_shared<PulseConnection>("Mirel catalog test", server.address());
  auto endpoints = std::make_shared<PulseEndpoints>(connection);
  // Waits until the freshly started server answers a listing.
  ASSERT_TRUE(eventually([&] { return endpoints->list(AudioDirection::Output).ok(); }));

  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  shell.add_window("main");
  const fs::path dir = fs::temp_directory_path() / ("mirel-catalog-app-" + std::to_string(getpid()));
  app::App app{app::builtin_app_config().value(), shell, protection, dir / "window-state.json"};
  app::register_audio_catalog_commands(
      app, {endpoints, std::make_shared<PulseSessions>(connection),
            std::make_shared<platform::linux_impl::ProcProcesses>(), std::make_shared<platform::fake::FakeAppIcons>()});
  // Dispatches a command as the "main" window and drains the fake shell until the reply arrives,
  // then parses it.
  auto call = [&](const std::string& command) {
    std::promise<std::string> replied;
    auto reply = replied.get_future();
    app.dispatcher.dispatch(Json{{"cmd", command}, {"args", Json::object()}}.dump(),
                            bridge::Invocation{"main", nullptr}, [&](const std::string& r) { replied.set_value(r); });
    while (reply.wait_for(1ms) != std::future_status::ready) shell.drain();
    return Json::parse(reply.get());
  };
  EXPECT_EQ(call("list_output_devices").dump(),
            R"({"ok":[{"id":"only","name":"Null Output","isDefault":true,"isCommunications":true}]})");

  // With the server stopped, each catalog command reports the refusal inside its own error text.
  server.stop();
  const std::string refused = "Connection refused (0x80040206)";
  EXPECT_EQ(call("list_audio_devices").dump(), Json({{"err", "Couldn't list audio devices: " + refused}}).dump());
  EXPECT_EQ(call("list_output_devices").dump(), Json({{"err", "Couldn't list audio devices: " + refused}}).dump());
  EXPECT_EQ(call("list_audio_apps").dump(), Json({{"err", "Couldn't list audio apps: " + refused}}).dump());
  EXPECT_EQ(call("audio_levels").dump(), Json({{"err", "Couldn't read audio levels: " + refused}}).dump());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mirel
