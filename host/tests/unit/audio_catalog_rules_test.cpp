/*
 * Tests how a pid is climbed to the application process that owns it and how an executable name
 * becomes a display name. app_root_pid follows parent links under the rules the cases name. Every
 * case is checked against both a full ProcessTable and ProcessesOnDemand, and the two must give
 * the same root. The display-name cases fix case-insensitive lookups of known executables and the
 * handling of .exe suffixes.
 */
#include <gtest/gtest.h>

#include "audio/app_display_name.h"
#include "audio/process_table.h"
#include "fakes/fake_processes.h"

namespace mirel::audio {
namespace {

using platform::ProcessEntry;

// A desktop: explorer launches everything; chrome has renderer children; a meeting client
// hosts a web view; a web view hangs under explorer; Mirel runs with its WebKit page process.
const std::vector<ProcessEntry> kDesktopEntries{
    {1, 0, "init"},
    {4, 1, "System"},
    {3, 4, "helper.exe"},
    {10, 4, "explorer.exe"},
    {100, 10, "chrome.exe"},
    {101, 100, "chrome.exe"},
    {102, 100, "CHROME.EXE"},
    {103, 101, "chrome.exe"},
    {200, 10, "ms-teams.exe"},
    {201, 200, "msedgewebview2.exe"},
    {202, 201, "msedgewebview2.exe"},
    {300, 10, "msedgewebview2.exe"},
    {400, 10, "mirel"},
    {401, 400, "WebKitWebProcess"},
    {500, 10, "zoom"},
    {501, 500, "WebKitWebProcess"},
    {600, 4, "svchost.exe"},
    {601, 600, "svchost.exe"},
    {700, 999, "orphan.exe"},
};
// Built once from the entries above and shared by every parameterized case.
const ProcessTable kDesktop(kDesktopEntries);

struct RootCase {
  const char* what;
  std::uint32_t pid;
  std::uint32_t root;
};

class AppRootPid : public testing::TestWithParam<RootCase> {};

TEST_P(AppRootPid, ClimbsToTheApplication) {
  EXPECT_EQ(app_root_pid(GetParam().pid, kDesktop), GetParam().root) << GetParam().what;
  // Reading processes one by one gives the same answer as the whole table.
  platform::fake::FakeProcesses processes;
  processes.set_entries(kDesktopEntries);
  EXPECT_EQ(app_root_pid(GetParam().pid, ProcessesOnDemand(processes)), GetParam().root) << GetParam().what;
}

// From the table: 102's upper-case name still matches its chrome.exe parent. 201 and 202 climb to
// the meeting client 200 though named differently, while 300 under explorer.exe stays. 601 climbs
// to its same-named parent 600, and 700's parent 999 is absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppRootPid,
    testing::Values(
        RootCase{"browser main process stays", 100, 100}, RootCase{"renderer child", 101, 100},
        RootCase{"child named in another case", 102, 100}, RootCase{"grandchild", 103, 100},
        RootCase{"web view under a meeting client", 201, 200}, RootCase{"web view child of a web view", 202, 200},
        RootCase{"web view under explorer stays itself", 300, 300}, RootCase{"our own WebKit page process", 401, 400},
        RootCase{"another app's WebKit page process", 501, 500},
        RootCase{"different executable does not climb", 10, 10}, RootCase{"parent below 5 is never reached", 3, 3},
        RootCase{"same name under a low pid stays", 601, 600}, RootCase{"parent not in table", 700, 700},
        RootCase{"pid not in table", 12345, 12345}));

// Worked: pids 11 to 30 all run chain.exe, each the child of the one before. From 30 the eighth
// climb lands on 22 and stops, although 21 has the same name. From 19, eight climbs reach 11,
// whose parent is explorer.exe.
TEST(AppRootPidLimits, StopsAfterEightClimbs) {
  std::vector<ProcessEntry> chain{{10, 1, "explorer.exe"}};
  for (std::uint32_t pid = 11; pid <= 30; ++pid) chain.push_back({pid, pid - 1, "chain.exe"});
  const ProcessTable table(chain);
  EXPECT_EQ(app_root_pid(30, table), 22u);  // eight climbs: 30 -> 22, no further checks
  EXPECT_EQ(app_root_pid(19, table), 11u);
}

// With no entries nothing can be climbed, and the executable name falls back to "pid " followed by
// the number.
TEST(AppRootPidLimits, EmptyTableMakesEveryProcessItsOwnRoot) {
  EXPECT_EQ(app_root_pid(101, ProcessTable()), 101u);
  EXPECT_EQ(root_exe_name(101, ProcessTable()), "pid 101");
}

// A later entry for pid 7 replaces the earlier one instead of being added, so two entries remain.
// The on-demand reader agrees, and an absent pid gives nullptr.
TEST(ProcessTableTest, LastEntryForAPidWins) {
  const ProcessTable table({{7, 1, "first.exe"}, {8, 1, "other.exe"}, {7, 2, "second.exe"}});
  ASSERT_NE(table.find(7), nullptr);
  EXPECT_EQ(table.find(7)->exe, "second.exe");
  EXPECT_EQ(table.find(7)->parent, 2u);
  EXPECT_EQ(table.entries().size(), 2u);

  platform::fake::FakeProcesses processes;
  processes.set_entries({{7, 1, "first.exe"}, {8, 1, "other.exe"}, {7, 2, "second.exe"}});
  const ProcessesOnDemand on_demand(processes);
  ASSERT_NE(on_demand.find(7), nullptr);
  EXPECT_EQ(on_demand.find(7)->exe, "second.exe");
  EXPECT_EQ(on_demand.find(9), nullptr);
}

struct NameCase {
  const char* exe;
  const char* name;
};

class AppDisplayName : public testing::TestWithParam<NameCase> {};

TEST_P(AppDisplayName, NamesTheApplication) { EXPECT_EQ(app_display_name(GetParam().exe), GetParam().name); }

// Suffix cases: player.Exe keeps its mixed-case ending and double.exe.exe loses both endings.
// mixed.EXE.exe loses both, but mixed.exe.EXE loses only the upper-case one. An empty name stays
// empty.
INSTANTIATE_TEST_SUITE_P(Cases, AppDisplayName,
                         testing::Values(NameCase{"teams.exe", "Microsoft Teams (classic)"},
                                         NameCase{"Teams.exe", "Microsoft Teams (classic)"},
                                         NameCase{"TEAMS.EXE", "Microsoft Teams (classic)"},
                                         NameCase{"tEaMs.ExE", "Microsoft Teams (classic)"},
                                         NameCase{"ms-teams.exe", "Microsoft Teams"},
                                         NameCase{"chrome.exe", "Google Chrome"},
                                         NameCase{"CiscoCollabHost.exe", "Webex"}, NameCase{"webexmta.exe", "Webex"},
                                         NameCase{"google-chrome", "Google Chrome"},
                                         NameCase{"chrome", "Google Chrome"}, NameCase{"firefox-esr", "Firefox"},
                                         NameCase{"microsoft-edge", "Microsoft Edge"},
                                         NameCase{"teams-for-linux", "Microsoft Teams"}, NameCase{"Discord", "Discord"},
                                         NameCase{"zoom", "Zoom"}, NameCase{"msedgewebview2.exe", "msedgewebview2"},
                                         NameCase{"player.exe", "player"}, NameCase{"PLAYER.EXE", "PLAYER"},
                                         NameCase{"player.Exe", "player.Exe"}, NameCase{"double.exe.exe", "double"},
                                         NameCase{"mixed.EXE.exe", "mixed"}, NameCase{"mixed.exe.EXE", "mixed.exe"},
                                         NameCase{"paplay", "paplay"}, NameCase{"pid 42", "pid 42"}, NameCase{"", ""}));

}  // namespace
}  // namespace mirel::audio
