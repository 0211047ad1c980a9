#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/shell/gtk_shell.h"

namespace mirel::platform::linux_impl {
namespace {

// Runs the GTK main loop until `done` or a generous limit.
template <class Done>
bool spin_until(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done() && std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
  return done();
}

// WebKit's helper processes outlive the shell for a moment and may still be writing its data
// and cache there, so a single removal can meet a file created after it emptied a directory.
void remove_when_released(const std::filesystem::path& dir) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::error_code error;
  while (std::filesystem::remove_all(dir, error) == static_cast<std::uintmax_t>(-1) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(error) << dir << ": " << error.message();
}

// A label names one live window: creating it again is refused, not a second record whose
// predecessor's signal handlers point at freed memory; once destroyed the label is free again.
TEST(GtkShellWindows, ALiveLabelIsNeverReplaced) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GObjectPtr<GtkApplication> application(gtk_application_new("ai.mirel.test.windows", G_APPLICATION_NON_UNIQUE));
  ASSERT_TRUE(g_application_register(G_APPLICATION(application.get()), nullptr, nullptr));
  const auto dir = std::filesystem::temp_directory_path() / ("mirel-gtk-shell-" + std::to_string(::getpid()));

  PageHost pages;
  pages.origin = "mirel://app";
  pages.asset = [](std::string_view) -> std::optional<Asset> { return Asset{"text/html", {}}; };
  pages.on_message = [](const std::string&, std::string, std::function<void(const std::string&)>) {};
  pages.may_open_externally = [](const std::string&) { return false; };
  std::vector<std::pair<std::string, WindowEvent>> events;
  {
    GtkShell shell(application.get(), pages, {dir / "data", dir / "cache", false});
    shell.set_window_event_handler(
        [&](const std::string& label, WindowEvent event) { events.emplace_back(label, event); });
    WindowSpec spec;
    spec.label = "region";
    spec.page = "overlay.html";

    ASSERT_TRUE(shell.create_window(spec).ok());
    auto again = shell.create_window(spec);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "a window labelled region exists already");
    EXPECT_EQ(shell.window_labels(), std::vector<std::string>{"region"});

    ASSERT_TRUE(shell.show("region").ok());  // GTK closes only a realized window
    ASSERT_TRUE(shell.close("region").ok());
    auto destroyed = [&] {
      for (const auto& [label, event] : events)
        if (label == "region" && event == WindowEvent::Destroyed) return true;
      return false;
    };
    ASSERT_TRUE(spin_until(destroyed));
    EXPECT_FALSE(shell.has_window("region"));
    EXPECT_TRUE(shell.create_window(spec).ok()) << "a destroyed window's label is free again";
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  remove_when_released(dir);
}

}  // namespace
}  // namespace mirel::platform::linux_impl
