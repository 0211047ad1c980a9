// The Linux install on real folders: packages made with tar, a stand-in `mirel` that records
// how it was started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/linux/update/tar_installer.h"

namespace mirel::platform::linux_impl {
namespace {

namespace fs = std::filesystem;

// Passed to every installer under test; it also appears in the menu entry's file name below.
constexpr const char* kIdentifier = "ai.mirel.desktop";
// Relative to the release folder; its presence is what makes a folder count as a Mirel release
// folder in the managed and bad-package tests.
constexpr const char* kMenuEntry = "share/applications/ai.mirel.desktop.desktop";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates missing parent folders first; files default to owner read/write, and callers pass
// owner_all for anything that must run.
void write_file(const fs::path& path, const std::string& text,
                fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mirel-install-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which works because std::string's data() is writable.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    root_ = pattern;
    app_ = root_ / "app";
    // The old install: a runnable mirel printing "old", a file only the old version has (to show
    // the whole folder is swapped) and the menu entry.
    write_file(app_ / "mirel", "#!/bin/sh\necho old\n", fs::perms::owner_all);
    write_file(app_ / "old-only.txt", "old");
    write_file(app_ / kMenuEntry, "[Desktop Entry]\n");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The stand-in new `mirel` has written how it was started.
  std::string started() {
    // The shell redirect creates the file before echo writes to it, so after at most 200 × 50 ms =
    // 10 s of polling the extra 50 ms below lets the write finish.
    for (int i = 0; i < 200 && !fs::exists(root_ / "started"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return read_file(root_ / "started");
  }

  // Text that does not compress, so a cut package really lacks most of its file.
  static std::string noise(std::size_t size) {
    std::string text;
    std::uint32_t x = 12345;
    // Each character is '!' plus a value from 0 to 89, so every byte is printable; the
    // pseudo-random sequence leaves gzip little to compress.
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('!' + ((x = x * 1103515245 + 12345) >> 16) % 90);
    return text;
  }

  // A package from the files of `tree` (relative name → content), packed by tar with `flags`.
  std::string pack(const std::map<std::string, std::string>& tree, const std::string& flags) {
    const fs::path source = root_ / "source";
    fs::remove_all(source);
    for (const auto& [name, content] : tree)
      write_file(source / name, content, name.ends_with("mirel") ? fs::perms::owner_all : fs::perms::owner_read);
    const fs::path package = root_ / "package";
    // Packing "." from inside the source folder gives names beginning "./"; flags chooses the
    // compression.
    const std::string command = "tar -C " + source.string() + " " + flags + " -cf " + package.string() + " .";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return read_file(package);
  }

  // Anything other than the two Mirel folders left beside them.
  std::vector<std::string> strays() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
      const auto name = entry.path().filename().string();
      // The names excluded here are the two release folders and the files the tests themselves
      // create; anything else was left by the installer.
      if (name != "app" && name != "app.previous" && name != "source" && name != "package" && name != "started")
        names.push_back(name);
    }
    return names;
  }

  fs::path root_;
  fs::path app_;
  // Records its arguments and whether the hand-over descriptor reached it.
  const std::string new_program_ =
      "#!/bin/sh\necho \"$@\" $(test -e /proc/$$/fd/3 && echo fd3) > \"$(dirname \"$0\")/../started\"\n";
};

TEST_F(InstallTest, SwapsInTheNewFolderKeepsTheOldAndStartsTheNewMirel) {
  // Same install once with a zstd package and once with a gzip package.
  for (const std::string flags : {"--zstd", "-z"}) {
    // Without this, started() would return the previous round's file at once.
    fs::remove(root_ / "started");
    const std::string package =
        pack({{"mirel", new_program_}, {"lib/data.txt", "new data " + flags}, {kMenuEntry, "e"}}, flags);
    // The caller's "--after-update-fd=9" comes back as "--after-update-fd=3" in the started line,
    // so the installer replaces that option with its own hand-over descriptor 3.
    TarInstaller installer(app_ / "mirel", {"--automation", "--after-update-fd=9"}, kIdentifier);
    auto installed = installer.install(package);
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(read_file(app_ / "mirel"), new_program_);
    EXPECT_EQ(read_file(app_ / "lib/data.txt"), "new data " + flags);
    EXPECT_FALSE(fs::exists(app_ / "old-only.txt"));
    // The replaced folder stays beside the new one as app.previous.
    EXPECT_TRUE(fs::exists(root_ / "app.previous" / "mirel"));
    EXPECT_EQ(started(), "--automation --after-update-fd=3 fd3\n");
    EXPECT_TRUE(strays().empty());
  }
}

TEST_F(InstallTest, APackageInOneFolderIsInstalledFromThatFolder) {
  // All files sit under one top folder, mirel-0.2.0, so README must land at app_/README, not
  // app_/mirel-0.2.0/README.
  const std::string package = pack({{"mirel-0.2.0/mirel", new_program_},
                                    {"mirel-0.2.0/README", "r"},
                                    {std::string("mirel-0.2.0/") + kMenuEntry, "e"}},
                                   "-z");
  TarInstaller installer(app_ / "mirel", {}, kIdentifier);
  ASSERT_TRUE(installer.install(package));
  EXPECT_EQ(read_file(app_ / "README"), "r");
  // Even with no arguments passed, the new program gets the hand-over option.
  EXPECT_EQ(started(), "--after-update-fd=3 fd3\n");
  EXPECT_TRUE(strays().empty());
}

TEST_F(InstallTest, RefusesBadPackagesAndReplacesNothing) {
  const std::string escaping = [this] {
    // tar keeps a "../" name only when told to.
    write_file(root_ / "source" / "mirel", new_program_, fs::perms::owner_all);
    const std::string command = "tar -C " + (root_ / "source").string() + " -czf " + (root_ / "package").string() +
                                " --transform 's,^,../,' mirel";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return read_file(root_ / "package");
  }();
  // Each expected text is a prefix (see starts_with below), so cases can leave off details such as
  // the decoder's message.
  const struct {
    const char* name;
    std::string package;
    const char* expected;
  } cases[] = {
      {"garbage", "definitely not an archive", "the package isn't a .tar.zst or .tar.gz archive"},
      {"truncated", pack({{"mirel", new_program_ + noise(20000)}}, "-z").substr(0, 3000),
       "the package isn't a .tar.zst or .tar.gz archive: truncated gzip input"},
      {"no mirel", pack({{"other", "x"}, {kMenuEntry, "e"}}, "-z"), "the package isn't a Mirel release folder"},
      {"not executable", pack({{"lib/mirel.txt", "x"}, {"mirel-data", "x"}, {kMenuEntry, "e"}}, "-z"),
       "the package isn't a Mirel release folder"},
      {"no menu entry", pack({{"mirel", new_program_}}, "-z"), "the package isn't a Mirel release folder"},
      {"escaping path", escaping, "the package holds a path outside its folder"},
  };
  for (const auto& c : cases) {
    TarInstaller installer(app_ / "mirel", {}, kIdentifier);
    auto installed = installer.install(c.package);
    ASSERT_FALSE(installed) << c.name;
    EXPECT_TRUE(installed.error().starts_with(c.expected)) << c.name << ": " << installed.error();
    // After every refusal the old program is untouched, there is no app.previous, and no mirel has
    // landed in root_.
    EXPECT_EQ(read_file(app_ / "mirel"), "#!/bin/sh\necho old\n") << c.name;
    EXPECT_FALSE(fs::exists(root_ / "app.previous")) << c.name;
    EXPECT_FALSE(fs::exists(root_ / "mirel")) << c.name;
    EXPECT_TRUE(strays().empty()) << c.name;
  }
}

TEST_F(InstallTest, PutsTheRunningVersionBackWhenTheNewOneCannotStart) {
  // "\x7f" is split from "ELF" because a hex escape would otherwise absorb the hex digits E and F;
  // the file starts like an ELF binary but cannot be executed.
  const std::string package = pack({{kMenuEntry, "e"},
                                    {"mirel", std::string("\x7f"
                                                          "ELF but not a program")},
                                    {"lib/x", "x"}},
                                   "-z");
  TarInstaller installer(app_ / "mirel", {}, kIdentifier);
  auto installed = installer.install(package);
  ASSERT_FALSE(installed);
  // exec fails with ENOEXEC, and the installer puts that reason after its own prefix.
  EXPECT_EQ(installed.error(), "the new version could not be started: Exec format error");
  EXPECT_EQ(read_file(app_ / "mirel"), "#!/bin/sh\necho old\n");
  // The old folder, including old-only.txt, must be back in place, with no app.previous left
  // behind.
  EXPECT_TRUE(fs::exists(app_ / "old-only.txt"));
  EXPECT_FALSE(fs::exists(root_ / "app.previous"));
  EXPECT_TRUE(strays().empty());
}

TEST(InstallManaged, OnlyItsOwnWritableReleaseFolderIsMirelsToReplace) {
  std::string pattern = (fs::temp_directory_path() / "mirel-managed-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const fs::path own = fs::path(pattern) / "app" / "mirel";
  write_file(own, "#!/bin/sh\n", fs::perms::owner_all);
  // A folder that merely holds a `mirel` (a build tree, a system prefix's bin) is not replaced.
  EXPECT_TRUE(TarInstaller(own, {}, kIdentifier).managed_elsewhere());
  write_file(own.parent_path() / kMenuEntry, "[Desktop Entry]\n");
  EXPECT_FALSE(TarInstaller(own, {}, kIdentifier).managed_elsewhere());
  fs::remove_all(pattern);

  // Expects a package manager to own this file on the test system, while the temporary folder
  // (already removed) belongs to none.
  EXPECT_TRUE(owned_by_package_manager("/usr/bin/dpkg"));
  EXPECT_FALSE(owned_by_package_manager(own));
}
}  // namespace
}  // namespace mirel::platform::linux_impl

namespace mirel::platform::linux_impl {
namespace {

TEST(InstallHandOver, TheNewMirelGoesOnOnlyOnceTheOldOneHasEnded) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The option carries the number of the pipe's read end, as the installer's hand-over option
  // would.
  const std::string option = "--after-update-fd=" + std::to_string(fds[0]);
  std::string program = "mirel", automation = "--automation";
  char* argv[] = {program.data(), automation.data(), const_cast<char*>(option.c_str()), nullptr};
  int argc = 3;
  // The write end stands for the old process: it "ends" a moment later.
  const auto started = std::chrono::steady_clock::now();
  // Closing the only write end makes reads on fds[0] return end-of-file, which stands for the old
  // process ending.
  std::thread old_process([fd = fds[1]] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    close(fd);
  });
  // Blocks until that end-of-file, then removes the option from argc/argv and closes its
  // descriptor.
  wait_for_replaced_process(argc, argv);
  old_process.join();
  // Elapsed time of at least 300 ms shows that the call waited for the close.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
  // The option is consumed and its descriptor closed.
  EXPECT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "--automation");
  EXPECT_EQ(argv[2], nullptr);
  // F_GETFD returns -1 on a descriptor that is no longer open.
  EXPECT_EQ(fcntl(fds[0], F_GETFD), -1);
}

}  // namespace
}  // namespace mirel::platform::linux_impl
