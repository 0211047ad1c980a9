/*
 * Drives CaptureState's slot functions directly, with no threads. claim_slot takes the slot for an
 * id in the Starting state and stops any running capture. commit_claim moves an owned claim to
 * Running and keeps the capture's stop sender; otherwise it stops that capture and refuses it.
 * release_claim gives back a failed claim only if that id still owns it, and stop_slot clears the
 * slot for a matching id or for no id. The install flag and a starting capture each refuse the
 * other.
 */
#include <gtest/gtest.h>

#include "audio/capture_slot.h"

namespace mirel::audio {
namespace {

// A stop channel whose receiving end the test keeps, to see whether the capture was told to stop.
struct FakeCapture {
  StopSender sender;
  StopReceiver receiver;
  // Both ends of one stop channel; the test hands the sender to the slot and watches the receiver.
  static FakeCapture make() {
    auto [sender, receiver] = make_stop_channel();
    return {std::move(sender), std::move(receiver)};
  }
};

TEST(CaptureSlotTest, SecondQuickStartTakesTheSlotAndTheFirstIsStoppedBeforeItStarted) {
  CaptureState state;
  ASSERT_TRUE(claim_slot(state, 1));
  ASSERT_TRUE(claim_slot(state, 2));
  auto first = FakeCapture::make();
  // Start 2 claimed after start 1 but before 1 committed, so 1's commit finds it no longer owns
  // the slot.
  auto refused = commit_claim(state, 1, std::move(first.sender));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Audio capture was stopped before it started.");
  EXPECT_TRUE(first.receiver.stopped()) << "what the losing start began must be stopped";

  auto second = FakeCapture::make();
  EXPECT_TRUE(commit_claim(state, 2, std::move(second.sender)));
  EXPECT_EQ(state.slot, CaptureSlot::Running);
  EXPECT_FALSE(second.receiver.stopped());
}

TEST(CaptureSlotTest, StopOfAPendingStartMakesItFailAndLeavesNothingRunning) {
  CaptureState state;
  ASSERT_TRUE(claim_slot(state, 7));
  // Stopping a claim that has not committed yet frees the slot at once, so the late commit must
  // refuse.
  stop_slot(state, 7);
  EXPECT_FALSE(state.busy());
  auto late = FakeCapture::make();
  auto refused = commit_claim(state, 7, std::move(late.sender));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Audio capture was stopped before it started.");
  EXPECT_TRUE(late.receiver.stopped());
  EXPECT_FALSE(state.busy());
}

TEST(CaptureSlotTest, StopWithAForeignIdLeavesTheCaptureAloneAndNoIdStopsIt) {
  CaptureState state;
  auto running = FakeCapture::make();
  ASSERT_TRUE(claim_slot(state, 3));
  ASSERT_TRUE(commit_claim(state, 3, std::move(running.sender)));

  stop_slot(state, 4);
  EXPECT_TRUE(state.busy());
  EXPECT_FALSE(running.receiver.stopped());

  // No id matches any capture, which is the form TearDown in the command tests uses.
  stop_slot(state, std::nullopt);
  EXPECT_FALSE(state.busy());
  EXPECT_TRUE(running.receiver.stopped());
}

TEST(CaptureSlotTest, NewStartStopsTheRunningCaptureWhateverItsId) {
  CaptureState state;
  auto old = FakeCapture::make();
  ASSERT_TRUE(claim_slot(state, 3));
  ASSERT_TRUE(commit_claim(state, 3, std::move(old.sender)));
  // Even a start with the running capture's own id stops it and goes back to Starting.
  ASSERT_TRUE(claim_slot(state, 3));
  EXPECT_TRUE(old.receiver.stopped());
  EXPECT_EQ(state.slot, CaptureSlot::Starting);
}

TEST(CaptureSlotTest, FailedStartGivesTheSlotBackOnlyIfItStillOwnsIt) {
  CaptureState state;
  ASSERT_TRUE(claim_slot(state, 1));
  ASSERT_TRUE(claim_slot(state, 2));
  // Id 1's release is ignored because id 2 took over the claim; only the owner's release returns
  // the slot to Idle.
  release_claim(state, 1);
  EXPECT_EQ(state.slot, CaptureSlot::Starting) << "the newer start keeps its claim";
  release_claim(state, 2);
  EXPECT_EQ(state.slot, CaptureSlot::Idle);
}

TEST(CaptureSlotTest, UpdateInstallAndCaptureExcludeEachOther) {
  CaptureState state;
  ASSERT_TRUE(state.begin_install());
  auto refused = claim_slot(state, 9);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Mirel is restarting to finish an update.");
  // A refused claim leaves nothing behind: the slot stays Idle and capture_id stays 0.
  EXPECT_EQ(state.slot, CaptureSlot::Idle);
  EXPECT_EQ(state.capture_id, 0u);
  state.end_install();

  ASSERT_TRUE(claim_slot(state, 9));
  EXPECT_FALSE(state.begin_install()) << "a starting capture refuses the install";
  EXPECT_FALSE(state.updating);
}

}  // namespace
}  // namespace mirel::audio
