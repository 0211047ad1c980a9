/*
 * Checks that the app icon cache, over the real /proc reader and a GIO theme lookup rooted in a
 * temporary data directory, turns a running process into a 32 x 32 PNG data URL of its desktop
 * entry's icon. It also checks that each executable is looked up once, that a missing icon is
 * remembered, and that a nonexistent process is not. Sleeper supplies the processes; png_pixels
 * decodes the URL back to RGBA.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "common/png.h"
#include "platform/linux/apps/gio_app_icons.h"
#include "platform/linux/apps/proc_processes.h"
#include "screen/app_icon_cache.h"

namespace mirel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Counts extractions of the real icon lookup.
class CountingIcons final : public platform::AppIcons {
 public:
  explicit CountingIcons(platform::AppIcons& real) : real_(real) {}
  std::optional<platform::IconBitmaps> extract(const std::string& path) override {
    // Counted before delegating, so lookups that find no icon count too.
    ++count;
    return real_.extract(path);
  }
  std::atomic<int> count{0};

 private:
  platform::AppIcons& real_;
};

class Sleeper {
 public:
  explicit Sleeper(const std::string& program) {
    std::vector<std::string> args{program, "60"};
    char* argv[] = {args[0].data(), args[1].data(), nullptr};
    // A failed spawn leaves pid_ at -1, which makes both the wait loop and the destructor skip the
    // child.
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    // Until exec has happened the child still shows our own executable.
    const auto until = std::chrono::steady_clock::now() + 5s;
    // fs::canonical resolves links, so the comparison is with the real file the program path
    // names.
    while (pid_ > 0 && std::chrono::steady_clock::now() < until &&
           platform::linux_impl::ProcProcesses().image_path(pid()) != fs::canonical(program).string())
      std::this_thread::sleep_for(5ms);
  }
  ~Sleeper() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaping the child keeps it from lingering after each test.
    waitpid(pid_, nullptr, 0);
  }
  std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }

 private:
  pid_t pid_ = -1;
};

std::vector<std::uint8_t> png_pixels(const std::string& url, unsigned& width, unsigned& height) {
  const std::string prefix = "data:image/png;base64,";
  EXPECT_TRUE(url.starts_with(prefix)) << url;
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t buffer = 0;
  int bits = 0;
  // Each character adds 6 bits, and a byte is emitted once 8 are gathered: "TWFu" gives 24 bits
  // and so 3 bytes. '=' ends the data.
  for (char c : url.substr(prefix.size())) {
    if (c == '=') break;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // The format is set after the header is read, so finish_read delivers 4 bytes a pixel, and
  // PNG_IMAGE_SIZE sizes the buffer to match.
  image.format = PNG_FORMAT_RGBA;
  width = image.width;
  height = image.height;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

// A data directory with one application whose desktop entry names a themed 48 x 48 icon.
class AppIconsTest : public testing::Test {
 protected:
  // The process id keeps concurrent test runs from sharing a directory.
  fs::path dir = fs::temp_directory_path() / ("mirel-app-icons-" + std::to_string(getpid()));
  fs::path program = dir / "bin" / "mirel-probe";

  void SetUp() override {
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "applications");
    fs::create_directories(dir / "icons" / "hicolor" / "48x48" / "apps");
    // This copy is the executable the desktop entry's Exec line names, so processes running it
    // belong to that entry.
    fs::copy_file("/bin/sleep", program);
    std::ofstream(dir / "applications" / "mirel-probe.desktop")
        << "[Desktop Entry]\nType=Application\nName=Probe\nExec=" << program.string() << " %U\nIcon=mirel-probe-icon\n";
    std::ofstream(dir / "icons" / "hicolor" / "index.theme")
        << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n";
    std::vector<std::uint8_t> red(48 * 48 * 4);
    // Opaque red: R and A are 255 in every 4-byte pixel.
    for (std::size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    auto png = encode_png_rgba(48, 48, red);
    ASSERT_TRUE(png.ok());
    std::ofstream(dir / "icons" / "hicolor" / "48x48" / "apps" / "mirel-probe-icon.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(AppIconsTest, ThemedIconOfADesktopEntryOncePerExecutable) {
  // The theme lookup is handed to the caller's main thread (GTK is not thread-safe).
  int on_main = 0;
  // The test's main-thread hook runs the body at once and counts the hand-overs.
  platform::linux_impl::GioAppIcons gio({dir.string()}, "hicolor", [&](const std::function<void()>& body) {
    ++on_main;
    body();
  });
  CountingIcons icons(gio);
  platform::linux_impl::ProcProcesses processes;
  screen::AppIconCache cache(processes, icons);

  Sleeper first(program.string());
  Sleeper second(program.string());
  auto url = cache.icon_for(first.pid());
  ASSERT_TRUE(url.has_value());
  unsigned width = 0, height = 0;
  const auto pixels = png_pixels(*url, width, height);
  ASSERT_EQ(width, 32u);
  ASSERT_EQ(height, 32u);
  ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
  // The 48-pixel icon arrives scaled to 32; the centre pixel (16, 16) starts at byte (16 * 32 +
  // 16) * 4 = 2112.
  const std::size_t centre = (16 * 32 + 16) * 4;
  EXPECT_EQ(std::vector<int>(pixels.begin() + centre, pixels.begin() + centre + 4), (std::vector<int>{255, 0, 0, 255}));

  // The second process runs the same executable, so its answer must come from the cache without a
  // second extraction.
  EXPECT_EQ(cache.icon_for(second.pid()), url);
  EXPECT_EQ(icons.count, 1);
  EXPECT_EQ(on_main, 1);

  // Without a desktop entry there is no icon, and that is remembered too.
  Sleeper plain("/bin/sleep");
  EXPECT_EQ(cache.icon_for(plain.pid()), std::nullopt);
  EXPECT_EQ(cache.icon_for(plain.pid()), std::nullopt);
  // One extraction for the plain process; its second answer comes from memory.
  EXPECT_EQ(icons.count, 2);

  // A process that does not exist is neither answered nor remembered.
  EXPECT_EQ(cache.icon_for(0x7FFFFFF0u), std::nullopt);
  // No extraction is tried for it, so the count stays 2.
  EXPECT_EQ(icons.count, 2);
}

}  // namespace
}  // namespace mirel
