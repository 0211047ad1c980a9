// Sessions, meters, the process table and executable icons on Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "platform/windows/apps/shell_app_icons.h"
#include "platform/windows/apps/toolhelp_processes.h"
#include "platform/windows/audio/wasapi_sessions.h"
#include "wasapi_test_support.h"

namespace mirel::test {
namespace {

// A tone from this process should appear as its own active session with a peak. Where the system
// lists no sessions, the test records that and only requires that the peaks are empty too.
TEST(WasapiSessionsTest, OwnToneIsListedWithItsPeakWhereTheSystemEnumeratesSessions) {
  TonePlayer tone("Speakers", 440, 16000);
  ASSERT_EQ(tone.error(), "");
  platform::windows::WasapiSessions sessions;
  // Cast once so it compares with the sessions' pid fields.
  const auto own = static_cast<std::uint32_t>(GetCurrentProcessId());
  // A session or meter the system cannot give is left out; the calls themselves succeed.
  auto listed = sessions.list();
  ASSERT_TRUE(listed) << listed.error();
  auto snapshot = sessions.peaks();
  ASSERT_TRUE(snapshot) << snapshot.error();
  if (listed->empty()) {
    // Wine: IAudioSessionManager2::GetSessionEnumerator answers E_NOTIMPL and an endpoint has no
    // IAudioMeterInformation (E_NOINTERFACE), so nothing is listed and no peak is read.
    RecordProperty("sessions", "not enumerated by this system");
    EXPECT_TRUE(snapshot->sessions.empty());
    return;
  }
  RecordProperty("sessions", "enumerated");
  EXPECT_TRUE(std::any_of(listed->begin(), listed->end(), [&](const auto& session) {
    return session.pid == own && session.active;
  })) << "this process's tone is an active session of an output";
  EXPECT_TRUE(std::any_of(snapshot->sessions.begin(), snapshot->sessions.end(),
                          [&](const auto& session) { return session.pid == own; }));
}

// Checks this program's own entry, the whole table and image paths. 0xFFFFFFF0 is a process ID
// that the test expects no process to have.
TEST(ToolhelpProcessesTest, SnapshotAndImagePathShowThisProgram) {
  platform::windows::ToolhelpProcesses processes;
  const auto own = processes.own_pid();
  auto entry = processes.entry(own);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->exe, "mirel-windows-tests.exe");
  const auto all = processes.snapshot();
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const auto& other) { return other.exe == "services.exe"; }))
      << "the system's own processes are in the table";
  auto path = processes.image_path(own);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->ends_with("\\mirel-windows-tests.exe")) << *path;
  EXPECT_FALSE(processes.image_path(0xFFFFFFF0u)) << "a process that does not exist";
}

TEST(ShellAppIconsTest, ExtractsA32PixelIconOrNothing) {
  platform::windows::ShellAppIcons icons;
  wchar_t system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  std::string notepad;
  // Each UTF-16 unit is narrowed to one char, which keeps the path intact only while it is ASCII.
  for (const wchar_t* c = system; *c; ++c) notepad += static_cast<char>(*c);  // an ASCII path
  notepad += "\\notepad.exe";
  auto icon = icons.extract(notepad);
  ASSERT_TRUE(icon) << notepad;
  // At least one nonzero colour byte, so an empty or all-black bitmap fails.
  EXPECT_TRUE(std::any_of(icon->color.begin(), icon->color.end(), [](std::uint8_t b) { return b != 0; }));

  auto own = platform::windows::ToolhelpProcesses().image_path(GetCurrentProcessId());
  ASSERT_TRUE(own);
  // The test program itself carries no icon, so nothing may be extracted from it.
  EXPECT_FALSE(icons.extract(*own)) << "a program without icons";
  EXPECT_FALSE(icons.extract("C:\\no\\such\\program.exe"));
  // Drive, 300 letters and the extension pass MAX_PATH (260), and the result must be empty.
  EXPECT_FALSE(icons.extract("C:\\" + std::string(300, 'a') + ".exe")) << "a path of 260 units or more";
}

}  // namespace
}  // namespace mirel::test
