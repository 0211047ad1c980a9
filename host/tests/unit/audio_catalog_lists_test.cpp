/*
 * Tests the three catalog builders directly on fakes: list_devices orders endpoints,
 * list_audio_apps groups sessions under their application's root process, and read_audio_levels
 * combines device and session peaks. SetUp installs a process tree with browser children, web
 * views under a meeting client and under explorer.exe, and this program at pid 400 with a child
 * page process. The expected JSON fixes ordering, the "pid N" fallback, exclusion of this
 * program's tree, peak clamping and zero levels for missing defaults.
 */
#include <gtest/gtest.h>

#include "audio/app_catalog.h"
#include "audio/audio_levels.h"
#include "audio/device_catalog.h"
#include "fakes/fake_audio_endpoints.h"
#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_processes.h"

namespace mirel::audio {
namespace {

using platform::AudioDirection;
using platform::AudioRole;

class AudioCatalogLists : public testing::Test {
 protected:
  // Given to FakeProcesses as this program's pid; sessions of 400 and its child 401 never appear
  // in lists or levels.
  static constexpr std::uint32_t kOwnPid = 400;
  platform::fake::FakeAudioEndpoints endpoints;
  platform::fake::FakeAudioSessions sessions;
  platform::fake::FakeProcesses processes{kOwnPid};

  void SetUp() override {
    processes.set_entries({
        {10, 4, "explorer.exe"},
        {100, 10, "chrome.exe"},
        {101, 100, "chrome.exe"},
        {102, 100, "chrome.exe"},
        {103, 100, "chrome.exe"},
        {200, 10, "ms-teams.exe"},
        {201, 200, "msedgewebview2.exe"},
        {300, 10, "msedgewebview2.exe"},
        {400, 10, "mirel"},
        {401, 400, "WebKitWebProcess"},
        {500, 10, "zoom.exe"},
        {600, 10, "alpha.exe"},
    });
  }

  std::vector<std::string> names(AudioDirection direction) {
    auto listed = list_devices(endpoints, direction);
    EXPECT_TRUE(listed.ok());
    std::vector<std::string> out;
    if (listed)
      for (const auto& device : *listed) out.push_back(device.name);
    return out;
  }
};

// The console default d leads, and the rest sort by raw name bytes. Upper-case ASCII comes before
// lower-case, the multibyte Ä comes after all ASCII, and the two devices named Array keep their
// given order, b before f. The communications default a is not moved forward and stays at index 3.
TEST_F(AudioCatalogLists, DevicesDefaultFirstThenByNameBytes) {
  endpoints.set_devices(
      AudioDirection::Input,
      {{"c", "microphone"}, {"a", "Microphone"}, {"d", "Zebra"}, {"b", "Array"}, {"e", "Ärger"}, {"f", "Array"}});
  endpoints.set_default(AudioDirection::Input, AudioRole::Console, "d");
  endpoints.set_default(AudioDirection::Input, AudioRole::Communications, "a");
  EXPECT_EQ(names(AudioDirection::Input),
            (std::vector<std::string>{"Zebra", "Array", "Array", "Microphone", "microphone", "Ärger"}));

  auto listed = list_devices(endpoints, AudioDirection::Input);
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ((*listed)[1].id, "b");  // stable among equal names
  EXPECT_EQ((*listed)[2].id, "f");
  EXPECT_EQ(devices_json(*listed)[0].dump(), R"({"id":"d","name":"Zebra","isDefault":true,"isCommunications":false})");
  EXPECT_EQ(devices_json(*listed)[3].dump(),
            R"({"id":"a","name":"Microphone","isDefault":false,"isCommunications":true})");
}

TEST_F(AudioCatalogLists, DevicesWithoutDefaultsOrDevices) {
  // 'B' sorts before 'b' by byte value; the input direction has no devices and gives an empty
  // array.
  endpoints.set_devices(AudioDirection::Output, {{"b", "b"}, {"a", "B"}});
  EXPECT_EQ(names(AudioDirection::Output), (std::vector<std::string>{"B", "b"}));
  EXPECT_EQ(devices_json(*list_devices(endpoints, AudioDirection::Input)).dump(), "[]");
}

TEST_F(AudioCatalogLists, DeviceListFailureCarriesTheSystemText) {
  endpoints.set_failure("Connection refused (0x80040206)");
  auto listed = list_devices(endpoints, AudioDirection::Input);
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error(), "Connection refused (0x80040206)");
}

// Worked grouping: 101 to 103 fold into 100, which is active because 102 is. 201 folds into 200,
// inactive, and 300 stays its own root. 400 and 401 are dropped. 900 is not in the table and is
// named "pid 900". Active groups come first.
TEST_F(AudioCatalogLists, AppsGroupedByRootWithoutOurOwnAudio) {
  sessions.set_sessions({
      {101, false},
      {102, true},
      {103, false},
      {201, false},
      {300, true},
      {400, true},
      {401, true},
      {600, false},
      {900, false},
  });
  auto apps = list_audio_apps(sessions, processes);
  ASSERT_TRUE(apps.ok());
  EXPECT_EQ(apps_json(*apps).dump(), Json::parse(R"([
              {"pid":100,"exe":"chrome.exe","name":"Google Chrome","active":true},
              {"pid":300,"exe":"msedgewebview2.exe","name":"msedgewebview2","active":true},
              {"pid":200,"exe":"ms-teams.exe","name":"Microsoft Teams","active":false},
              {"pid":600,"exe":"alpha.exe","name":"alpha","active":false},
              {"pid":900,"exe":"pid 900","name":"pid 900","active":false}
            ])")
                                         .dump());
}

TEST_F(AudioCatalogLists, AppsWithoutProcessTableAreTheirOwnRoots) {
  processes.set_entries({});
  // Pid 101 appears twice; the merged entry is active because one of its sessions is.
  sessions.set_sessions({{101, true}, {101, false}, {102, false}});
  auto apps = list_audio_apps(sessions, processes);
  ASSERT_TRUE(apps.ok());
  EXPECT_EQ(apps_json(*apps).dump(), Json::parse(R"([
              {"pid":101,"exe":"pid 101","name":"pid 101","active":true},
              {"pid":102,"exe":"pid 102","name":"pid 102","active":false}])")
                                         .dump());
}

TEST_F(AudioCatalogLists, NoOutputsGiveEmptyListsAndZeroLevels) {
  auto apps = list_audio_apps(sessions, processes);
  ASSERT_TRUE(apps.ok());
  EXPECT_EQ(apps_json(*apps).dump(), "[]");
  auto levels = read_audio_levels(endpoints, sessions, processes);
  ASSERT_TRUE(levels.ok());
  EXPECT_EQ(levels_json(*levels).dump(), R"({"apps":[],"outputs":[],"default_output":0,"communications":0})");
}

// Worked peaks: the speakers' 1.5 clamps to 1 and 102's -0.5 clamps to 0. Root 100 takes the
// largest of 0.125, 0.75 and 0, giving 0.75. 201 gives root 200 a 0, and 401 is this program's
// tree and is dropped.
TEST_F(AudioCatalogLists, LevelsTakeTheLargestClampedPeakPerRoot) {
  endpoints.set_devices(AudioDirection::Output, {{"speakers", "Speakers"}, {"headset", "Headset"}});
  endpoints.set_default(AudioDirection::Output, AudioRole::Console, "headset");
  endpoints.set_default(AudioDirection::Output, AudioRole::Communications, "speakers");
  sessions.set_peaks({{{"speakers", 1.5f}, {"headset", 0.25f}},
                      {{600, 0.5f}, {101, 0.125f}, {103, 0.75f}, {102, -0.5f}, {401, 0.9f}, {201, 0.0f}}});
  auto levels = read_audio_levels(endpoints, sessions, processes);
  ASSERT_TRUE(levels.ok());
  // default_output is the headset's 0.25 as console default and communications is the speakers'
  // clamped 1; outputs keep the order the devices were given in.
  EXPECT_EQ(levels_json(*levels).dump(), Json::parse(R"({
      "apps":[{"pid":100,"peak":0.75},{"pid":200,"peak":0},{"pid":600,"peak":0.5}],
      "outputs":[{"id":"speakers","peak":1},{"id":"headset","peak":0.25}],
      "default_output":0.25,"communications":1})")
                                             .dump());
}

TEST_F(AudioCatalogLists, LevelsWithoutDefaultsReportZero) {
  endpoints.set_devices(AudioDirection::Output, {{"speakers", "Speakers"}});
  sessions.set_peaks({{{"speakers", 0.5f}}, {}});
  auto levels = read_audio_levels(endpoints, sessions, processes);
  ASSERT_TRUE(levels.ok());
  // An output exists with a peak, yet with no default for either role both values stay zero.
  EXPECT_EQ(levels->default_output, 0.0f);
  EXPECT_EQ(levels->communications, 0.0f);
  EXPECT_EQ(levels->outputs.size(), 1u);
}

TEST_F(AudioCatalogLists, SessionFailuresFailTheListAndTheLevels) {
  // One failing session read fails both the app list and the levels, with the system text passed
  // through unchanged.
  sessions.set_failure("Connection refused (0x80040206)");
  auto apps = list_audio_apps(sessions, processes);
  ASSERT_FALSE(apps.ok());
  EXPECT_EQ(apps.error(), "Connection refused (0x80040206)");
  auto levels = read_audio_levels(endpoints, sessions, processes);
  ASSERT_FALSE(levels.ok());
  EXPECT_EQ(levels.error(), "Connection refused (0x80040206)");
}

}  // namespace
}  // namespace mirel::audio
