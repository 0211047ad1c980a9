#include <gtest/gtest.h>

#include <fstream>

#include "app/window_state.h"
#include "fakes/fake_shell.h"

namespace mirel::app {
namespace {

namespace fs = std::filesystem;

class WindowStateTest : public testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("mirel-ws-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
  WindowStateStore store{dir / "ai.mirel.desktop" / kWindowStateFileName};
  platform::fake::FakeShell shell;
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(WindowStateTest, FirstRunShowsThePanelCentredAtItsConfiguredSize) {
  shell.add_window("main");
  restore_window(shell, "main", std::nullopt);
  auto* main = shell.window("main");
  EXPECT_TRUE(main->flags.visible);
  EXPECT_TRUE(main->flags.focused);
  EXPECT_EQ(main->geometry.width, 380);
  EXPECT_EQ(main->geometry.height, 520);
  EXPECT_EQ(main->geometry.x, (1920 - 380) / 2);
  EXPECT_EQ(main->geometry.y, (1080 - 520) / 2);
}

TEST_F(WindowStateTest, RoundTripRestoresWhereTheUserLeftItAndHiddenStaysHidden) {
  for (bool visible : {true, false}) {
    auto& main = shell.add_window("main");
    main.geometry = {100, 80, 500, 600};
    main.flags.visible = visible;
    shell.add_window("region").flags.visible = true;
    ASSERT_TRUE(record_windows(shell, store).ok());

    platform::fake::FakeShell next;
    next.add_window("main");
    auto saved = store.load();
    EXPECT_FALSE(saved.contains("region"));
    restore_window(next, "main", saved.at("main"));
    auto* restored = next.window("main");
    EXPECT_EQ(restored->geometry.x, 100);
    EXPECT_EQ(restored->geometry.y, 80);
    EXPECT_EQ(restored->geometry.width, 500);
    EXPECT_EQ(restored->geometry.height, 600);
    EXPECT_EQ(restored->flags.visible, visible);
  }
}

TEST_F(WindowStateTest, MaximizedWindowKeepsItsNormalGeometryAndOtherLabelsSurvive) {
  auto& main = shell.add_window("main");
  main.geometry = {10, 20, 400, 500};
  ASSERT_TRUE(record_windows(shell, store).ok());
  main.geometry = {0, 0, 1920, 1080};
  main.flags.maximized = true;
  ASSERT_TRUE(store
                  .save([&] {
                    auto s = store.load();
                    s["other"] = SavedWindowState{1, 2, 300, 300, false, true, true, false};
                    return s;
                  }())
                  .ok());
  ASSERT_TRUE(record_windows(shell, store).ok());
  auto saved = store.load();
  EXPECT_EQ(saved.at("main"), (SavedWindowState{10, 20, 400, 500, true, false, true, false}));
  EXPECT_TRUE(saved.contains("other"));
}

TEST_F(WindowStateTest, UnreadableFilesReadAsNoState) {
  fs::create_directories(store.file().parent_path());
  for (const char* text :
       {"", "{not json", R"({"main": {"x": "a"}})", R"({"main": {"x":1,"y":1,"width":0,"height":5}})", R"([1,2])"}) {
    std::ofstream(store.file()) << text;
    EXPECT_TRUE(store.load().empty()) << text;
  }
}

}  // namespace
}  // namespace mirel::app
