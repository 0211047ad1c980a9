/*
 * Checks how window capture protection is read, written, verified and reported per window, using a
 * fake shell and a fake capture-protection layer that records affinity values, write counts and
 * flushes. Affinity values map to the modes off, excluded and blanked; set_window_privacy applies
 * the shield and taskbar choice to every window, joins per-window failures and flushes only on
 * full success. privacy_status reports each window sorted by label, and apply_privacy_to_all is
 * the background pass that reapplies the stored choice and hides the selector when it can only be
 * blanked.
 */
#include <gtest/gtest.h>

#include "fakes/fake_capture_protection.h"
#include "fakes/fake_shell.h"
#include "privacy/capture_protection.h"
#include "privacy/window_privacy.h"

namespace mirel::privacy {
namespace {

using platform::kAffinityExcludeFromCapture;
using platform::kAffinityMonitor;
using platform::kAffinityNone;

class WindowPrivacyTest : public testing::Test {
 protected:
  platform::fake::FakeShell shell;
  platform::fake::FakeCaptureProtection protection{shell};
  WindowPrivacy state;
  // Targets bundle the shell, the protection layer and the shared privacy state that the functions
  // under test read and update.
  PrivacyTargets targets{shell, protection, state};

  Json window_entry(const std::string& label, bool requested, const Json& mode, const Json& error = nullptr) {
    // The shape of one window's status entry; error stays null when the mode was read.
    return Json{{"label", label}, {"requested", requested}, {"mode", mode}, {"error", error}};
  }
};

TEST_F(WindowPrivacyTest, ReadsEachModeAndWordsEachFailure) {
  shell.add_window("main");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string expected;  // the mode's JSON text, or the failure message
  };
  const Case cases[] = {
      {"none", [&] { protection.affinity["main"] = kAffinityNone; }, "off"},
      {"excluded", [&] { protection.affinity["main"] = kAffinityExcludeFromCapture; }, "excluded"},
      {"monitor", [&] { protection.affinity["main"] = kAffinityMonitor; }, "blanked"},
      {"unknown value", [&] { protection.affinity["main"] = 0x2; }, "Unexpected Windows display affinity: 0x2"},
      {"read fails", [&] { protection.failing_reads.insert("main"); },
       "Windows could not verify capture protection: Access is denied. (0x80070005)"},
      {"no handle", [&] { protection.no_handle.insert("main"); },
       "Could not read the window handle: the window has no native handle"},
      {"no capture exclusion on this platform", [&] { protection.is_supported = false; }, "unsupported"},
  };
  for (const auto& c : cases) {
    // Every fault switch is reset so each case sees only its own arrangement.
    protection.affinity.clear();
    protection.failing_reads.clear();
    protection.no_handle.clear();
    protection.is_supported = true;
    c.arrange();
    auto mode = read_capture_mode(protection, "main");
    // A read mode is compared by its JSON text, a failure by its message; an unlisted affinity
    // value is reported in hex.
    EXPECT_EQ(mode ? capture_mode_json(*mode) : mode.error(), c.expected) << c.name;
  }
}

TEST_F(WindowPrivacyTest, SetCaptureProtectionWritesOnlyWhatDiffersAndTrustsTheReadBack) {
  shell.add_window("main");
  struct Case {
    const char* name;
    std::uint32_t before;
    bool protect;
    std::function<void(platform::fake::FakeCaptureProtection&)> arrange;
    int writes;
    std::string error;  // empty: success
    std::uint32_t after;
  };
  // A write happens only when the read mode differs from the wanted one, and the value read back
  // afterwards decides success, naming a blanked or excluded value the system kept. When reads
  // fail the write still happens and the failure to verify is the error; without platform support
  // nothing is written and the call succeeds.
  const Case cases[] = {
      {"already excluded", kAffinityExcludeFromCapture, true, [](auto&) {}, 0, "", kAffinityExcludeFromCapture},
      {"already off", kAffinityNone, false, [](auto&) {}, 0, "", kAffinityNone},
      {"turned on", kAffinityNone, true, [](auto&) {}, 1, "", kAffinityExcludeFromCapture},
      {"turned off", kAffinityExcludeFromCapture, false, [](auto&) {}, 1, "", kAffinityNone},
      {"blanked is rewritten", kAffinityMonitor, true, [](auto&) {}, 1, "", kAffinityExcludeFromCapture},
      {"system keeps blanked", kAffinityNone, true, [](auto& p) { p.keeps_after_write["main"] = kAffinityMonitor; }, 1,
       "Windows returned Blanked instead of Excluded. Full capture exclusion is unavailable.", kAffinityMonitor},
      {"system keeps excluded", kAffinityExcludeFromCapture, false,
       [](auto& p) { p.keeps_after_write["main"] = kAffinityExcludeFromCapture; }, 1,
       "Windows returned Excluded instead of Off. Full capture exclusion is unavailable.", kAffinityExcludeFromCapture},
      {"write refused", kAffinityNone, true, [](auto& p) { p.failing_writes.insert("main"); }, 1,
       "Windows rejected capture protection: Invalid window handle. (0x80070578)", kAffinityNone},
      {"unreadable before and after", kAffinityNone, true, [](auto& p) { p.failing_reads.insert("main"); }, 1,
       "Windows could not verify capture protection: Access is denied. (0x80070005)", kAffinityExcludeFromCapture},
      {"unsupported platform", kAffinityNone, true, [](auto& p) { p.is_supported = false; }, 0, "", kAffinityNone},
  };
  for (const auto& c : cases) {
    // A fresh fake per case keeps write counts and fault settings from carrying over.
    platform::fake::FakeCaptureProtection fresh{shell};
    fresh.affinity["main"] = c.before;
    c.arrange(fresh);
    auto outcome = set_capture_protection(fresh, "main", c.protect);
    EXPECT_EQ(outcome ? "" : outcome.error(), c.error) << c.name;
    EXPECT_EQ(fresh.writes["main"], c.writes) << c.name;
    EXPECT_EQ(fresh.affinity["main"], c.after) << c.name;
  }
}

TEST_F(WindowPrivacyTest, SetWindowPrivacyAppliesToEveryWindowAndReportsSortedStatus) {
  shell.add_window("region");
  shell.add_window("main");
  auto status = set_window_privacy(targets, true, true);
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status->dump(),
            Json({{"platform", "windows"},
                  {"temporaryCapture", false},
                  {"windows", {window_entry("main", true, "excluded"), window_entry("region", true, "excluded")}}})
                .dump());
  EXPECT_TRUE(shell.window("main")->skip_taskbar);
  EXPECT_FALSE(shell.window("region")->skip_taskbar) << "the taskbar choice never touches the selector";
  // One successful pass flushes once.
  EXPECT_EQ(protection.flushes, 1);

  // Shield off: the selector stays protected; a window already right is not written again.
  status = set_window_privacy(targets, false, false);
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ((*status)["windows"][0], window_entry("main", false, "off"));
  EXPECT_EQ((*status)["windows"][1], window_entry("region", true, "excluded"));
  EXPECT_EQ(protection.writes["main"], 2);
  EXPECT_EQ(protection.writes["region"], 1);
  EXPECT_FALSE(shell.window("main")->skip_taskbar);
}

TEST_F(WindowPrivacyTest, SetWindowPrivacyJoinsEveryFailureAndKeepsTheChoice) {
  shell.add_window("main");
  shell.add_window("region");
  protection.keeps_after_write["main"] = kAffinityMonitor;
  protection.failing_writes.insert("region");
  shell.window("main")->skip_taskbar_error = "the window manager did not apply _NET_WM_STATE_SKIP_TASKBAR";
  auto status = set_window_privacy(targets, true, true);
  ASSERT_FALSE(status);
  // Failures are joined by a semicolon and space, each prefixed with its window label, main's
  // capture and taskbar errors before region's.
  EXPECT_EQ(status.error(),
            "main: Windows returned Blanked instead of Excluded. Full capture exclusion is unavailable.; "
            "main: Could not update taskbar visibility: the window manager did not apply "
            "_NET_WM_STATE_SKIP_TASKBAR; "
            "region: Windows rejected capture protection: Invalid window handle. (0x80070578)");
  EXPECT_EQ(protection.flushes, 0) << "nothing is flushed after a failure";
  // The requested choice is stored even though applying it failed.
  EXPECT_TRUE(state.flags.shield);
  EXPECT_TRUE(state.flags.hide_from_taskbar);

  const auto status_now = privacy_status(targets);
  // The status reads each window back, so it shows what the system kept: main blanked, region off
  // after its refused write.
  EXPECT_EQ(status_now["windows"][0], window_entry("main", true, "blanked"));
  EXPECT_EQ(status_now["windows"][1], window_entry("region", true, "off"));
}

TEST_F(WindowPrivacyTest, FlushFailureAndPoisonedStateAreReported) {
  shell.add_window("main");
  protection.flush_error = "The operation failed. (0x80004005)";
  auto status = set_window_privacy(targets, true, false);
  // A flush error alone fails the call with its own prefix.
  EXPECT_EQ(status ? "" : status.error(),
            "Windows could not finish applying capture protection: The operation failed. (0x80004005)");

  state.poisoned = true;
  status = set_window_privacy(targets, false, false);
  // A poisoned state turns the update into this one fixed message.
  EXPECT_EQ(status ? "" : status.error(), "Window privacy could not be updated");
  EXPECT_TRUE(state.flags.shield) << "a poisoned state is not changed";
  const int writes = protection.writes["main"];
  apply_privacy_to_all(targets);
  EXPECT_EQ(protection.writes["main"], writes) << "background passes skip the window";
}

TEST_F(WindowPrivacyTest, StatusReportsReadFailuresTemporaryCaptureAndNoWindows) {
  // With no windows the list is empty rather than missing.
  EXPECT_EQ(privacy_status(targets)["windows"], Json::array());
  shell.add_window("main");
  protection.failing_reads.insert("main");
  state.flags.temporary_capture = true;
  const auto status = privacy_status(targets);
  EXPECT_EQ(status["temporaryCapture"], true);
  // A failed read gives a null mode and the message in error.
  EXPECT_EQ(status["windows"][0],
            window_entry("main", true, nullptr,
                         "Windows could not verify capture protection: Access is denied. (0x80070005)"));
}

TEST_F(WindowPrivacyTest, BackgroundPassProtectsAndHidesAnUnprotectableSelector) {
  shell.add_window("main");
  // The selector is visible from the start so the pass can be seen hiding or keeping it.
  shell.add_window("region").flags.visible = true;
  state.flags = {true, true, false};
  apply_privacy_to_all(targets);
  EXPECT_EQ(protection.affinity["main"], kAffinityExcludeFromCapture);
  EXPECT_TRUE(shell.window("main")->skip_taskbar);
  EXPECT_TRUE(shell.window("region")->flags.visible);

  // Another program reset the panel: the next pass restores it; a right window is left alone.
  protection.affinity["main"] = kAffinityNone;
  apply_privacy_to_all(targets);
  EXPECT_EQ(protection.affinity["main"], kAffinityExcludeFromCapture);
  // Main is rewritten once more after the reset; region, already excluded, is not.
  EXPECT_EQ(protection.writes["main"], 2);
  EXPECT_EQ(protection.writes["region"], 1);

  protection.affinity["region"] = kAffinityNone;
  protection.keeps_after_write["region"] = kAffinityMonitor;
  apply_privacy_to_all(targets);
  // When the system keeps the selector blanked instead of excluded, the pass hides it.
  EXPECT_FALSE(shell.window("region")->flags.visible);

  // Where there is no capture exclusion at all, the selector is never hidden for it.
  shell.window("region")->flags.visible = true;
  protection.is_supported = false;
  apply_privacy_to_all(targets);
  EXPECT_TRUE(shell.window("region")->flags.visible);
  EXPECT_EQ(privacy_status(targets)["windows"][1], window_entry("region", true, "unsupported"));
}

}  // namespace
}  // namespace mirel::privacy
