/*
 * Installs an update package over the running release folder and hands control to the new process.
 * install unpacks the package into a hidden staging folder beside the release folder, finds the
 * release inside it, swaps it with the running folder, starts the new executable and moves the old
 * version to "<folder>.previous". A pipe links the old and new process: the new one gets the read
 * end through an option, and wait_for_replaced_process blocks on it until the old process exits
 * and the write end closes. managed_elsewhere decides beforehand whether the folder may be
 * replaced at all.
 */
#include "platform/linux/update/tar_installer.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

extern char** environ;

namespace mirel::platform::linux_impl {

namespace fs = std::filesystem;

namespace {

// These deleters let unique_ptr free the libarchive reader and disk writer on every return path of
// unpack.
struct ReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};

// A path inside the package: relative, without "..", not empty.
bool safe_relative(std::string_view path) {
  // Absolute and empty paths fail at once; then every component is checked, so "a/../b" fails
  // while "a/b" and "a/.b" pass.
  if (path.empty() || path.front() == '/') return false;
  for (const auto& part : fs::path(path))
    if (part == "..") return false;
  return true;
}

// Removes a staging folder on every path unless released.
struct Staging {
  // Clearing this path releases the folder, so the destructor leaves it alone.
  fs::path path;
  ~Staging() {
    if (path.empty()) return;
    std::error_code ignored;
    // Errors are ignored because a destructor has no way to report them.
    fs::remove_all(path, ignored);
  }
};

// Unpacks an in-memory tar, plain or gzip or zstd compressed, into `into`; it stops at the first
// entry that is not a plain file, a folder or a relative symlink staying inside the package.
Result<void> unpack(std::string_view package, const fs::path& into) {
  std::unique_ptr<archive, ReadDeleter> reader(archive_read_new());
  std::unique_ptr<archive, WriteDeleter> writer(archive_write_disk_new());
  if (!reader || !writer) return fail("the package reader could not be started");
  archive_read_support_format_tar(reader.get());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_filter_zstd(reader.get());
  // Entry names are checked below and then placed under `into` (an absolute path).
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  if (archive_read_open_memory(reader.get(), package.data(), package.size()) != ARCHIVE_OK)
    return fail(std::string("the package isn't a .tar.zst or .tar.gz archive: ") + archive_error_string(reader.get()));
  archive_entry* entry = nullptr;
  for (;;) {
    // Each header is checked before anything of it is written, so a bad entry stops the unpack
    // with earlier entries already on disk; install's Staging removes them.
    const int read = archive_read_next_header(reader.get(), &entry);
    if (read == ARCHIVE_EOF) break;
    if (read != ARCHIVE_OK) return fail(std::string("the package is damaged: ") + archive_error_string(reader.get()));
    const char* name = archive_entry_pathname(entry);
    const auto type = archive_entry_filetype(entry);
    if (!name || !safe_relative(name)) return fail("the package holds a path outside its folder");
    if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) return fail("the package holds a special file");
    if (archive_entry_hardlink(entry)) return fail("the package holds a hard link");
    // A symlink target must also be relative and free of "..", so a link cannot point outside the
    // unpacked folder.
    if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (!target || !safe_relative(target)) return fail("the package holds a link outside its folder");
    }
    // The name becomes into/name: "bin/x" under a staging folder S is written to "S/bin/x".
    archive_entry_set_pathname(entry, (into / name).c_str());
    // Keeps at most rwx for the owner and r-x for others: 04777 becomes 0755 and 0664 becomes
    // 0644, dropping setuid, setgid, sticky and group or other write bits.
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
      return fail(std::string("the package could not be unpacked: ") + archive_error_string(writer.get()));
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int data;
    // Copies the entry's data block by block at its offsets; a folder or link has no data, so its
    // first read already gives ARCHIVE_EOF.
    while ((data = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK)
      if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
        return fail(std::string("the package could not be unpacked: ") + archive_error_string(writer.get()));
    // Only ARCHIVE_EOF ends the data cleanly; a warning or error from the reader counts as damage.
    if (data != ARCHIVE_EOF) return fail(std::string("the package is damaged: ") + archive_error_string(reader.get()));
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
      return fail(std::string("the package could not be unpacked: ") + archive_error_string(writer.get()));
  }
  // Closing the writer applies what libarchive deferred, such as folder permissions and times, so
  // a failure here also fails the unpack.
  if (archive_write_close(writer.get()) != ARCHIVE_OK)
    return fail(std::string("the package could not be unpacked: ") + archive_error_string(writer.get()));
  return {};
}

// A folder that holds an executable `mirel` and the menu entry a release ships.
bool is_release_folder(const fs::path& folder, const std::string& identifier) {
  // symlink_status does not follow links, so a symlink named mirel or a linked menu entry does not
  // count; a missing file is simply not a regular file. access then checks that this process may
  // execute `mirel`.
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(folder / "mirel", error)) &&
         access((folder / "mirel").c_str(), X_OK) == 0 &&
         fs::is_regular_file(fs::symlink_status(folder / "share" / "applications" / (identifier + ".desktop"), error));
}

// The unpacked release folder: the package's top level, or its one folder.
Result<fs::path> program_folder(const fs::path& unpacked, const std::string& identifier) {
  auto holds_program = [&identifier](const fs::path& folder) { return is_release_folder(folder, identifier); };
  // First case: the package's top level is itself the release folder.
  if (holds_program(unpacked)) return unpacked;
  std::error_code error;
  std::vector<fs::path> entries;
  // A listing error leaves entries empty, which falls through to the failure below.
  for (const auto& entry : fs::directory_iterator(unpacked, error)) entries.push_back(entry.path());
  // Second case: exactly one entry, a real folder rather than a link to one, holding the release;
  // a release folder beside any other entry is refused.
  if (entries.size() == 1 && fs::is_directory(fs::symlink_status(entries[0], error)) && holds_program(entries[0]))
    return entries[0];
  return fail("the package isn't a Mirel release folder");
}

// Swaps two folders in one step; where the file system cannot, two renames.
Result<void> exchange(const fs::path& a, const fs::path& b) {
  // RENAME_EXCHANGE swaps both names at once, so b never goes missing; errors other than EINVAL
  // (not supported here) or ENOSYS (no renameat2) fail at once.
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS)
    return fail(std::string("the new version could not be put in place: ") + std::strerror(errno));
  // Fallback: b moves to "b.swap", a takes b's name, then the old b takes a's name.
  const fs::path aside = b.string() + ".swap";
  if (rename(b.c_str(), aside.c_str()) != 0 || rename(a.c_str(), b.c_str()) != 0) {
    // errno is read before the restoring rename can overwrite it; that rename puts b back when the
    // second step failed and fails harmlessly when the first did.
    const std::string why = std::strerror(errno);
    (void)rename(aside.c_str(), b.c_str());
    return fail("the new version could not be put in place: " + why);
  }
  // Here b already holds the new folder; only keeping the old one under a's name failed.
  if (rename(aside.c_str(), a.c_str()) != 0)
    return fail(std::string("the old version could not be kept: ") + std::strerror(errno));
  return {};
}

// Starts `executable` with `arguments` and the hand-over option. The pipe's write end stays open
// in this process until it ends; the new process waits for that (wait_for_replaced_process).
Result<void> start_new_version(const fs::path& executable, const std::vector<std::string>& given) {
  // 3 is the first descriptor after stdin, stdout and stderr.
  constexpr int kChildFd = 3;
  int pipe_fds[2];
  // O_CLOEXEC keeps both ends out of the new process except the read end duplicated below; if the
  // write end reached it, the new process would hold its own pipe open and never see the end.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0)
    return fail(std::string("the new version could not be started: ") + std::strerror(errno));
  // dup2 onto itself would leave close-on-exec set: move a read end that is already 3.
  int read_end = pipe_fds[0];
  if (read_end == kChildFd) {
    // F_DUPFD_CLOEXEC takes the lowest free descriptor of 4 or above; on failure read_end is -1
    // and errno is reported as the spawn error.
    read_end = fcntl(pipe_fds[0], F_DUPFD_CLOEXEC, kChildFd + 1);
    close(pipe_fds[0]);
  }
  std::vector<std::string> arguments{executable.string()};
  for (const auto& argument : given)
    if (!std::string_view(argument).starts_with(kAfterUpdateOption)) arguments.push_back(argument);
  arguments.push_back(std::string(kAfterUpdateOption) + std::to_string(kChildFd));
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, dup2 places the read end on descriptor 3 and clears its close-on-exec flag
  // there.
  posix_spawn_file_actions_adddup2(&actions, read_end, kChildFd);
  pid_t pid = 0;
  const int spawned =
      read_end < 0 ? errno : posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The read end belongs to the child now; on success the write end stays open until this process
  // exits, which is what the new process waits for.
  if (read_end >= 0) close(read_end);
  if (spawned != 0) {
    close(pipe_fds[1]);
    return fail(std::string("the new version could not be started: ") + std::strerror(spawned));
  }
  return {};
}

}  // namespace

bool owned_by_package_manager(const fs::path& file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string path = file.string();
  char* argv[] = {const_cast<char*>("dpkg"), const_cast<char*>("-S"), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "dpkg", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;  // no dpkg on this system
  int status = 0;
  // waitpid is retried when a signal interrupts it, so the child is reaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TarInstaller::TarInstaller(fs::path executable, std::vector<std::string> arguments, std::string identifier)
    : executable_(std::move(executable)), arguments_(std::move(arguments)), identifier_(std::move(identifier)) {}

// True when the install must not be touched: its folder is not a release folder, the executable,
// the folder or the folder's parent is not writable (the parent takes the staging folder and
// renames), or dpkg owns the executable.
bool TarInstaller::managed_elsewhere() {
  const fs::path folder = executable_.parent_path();
  // Swapping any other folder (say /usr/local/bin) would take everything in it along.
  if (!is_release_folder(folder, identifier_)) return true;
  if (access(executable_.c_str(), W_OK) != 0 || access(folder.c_str(), W_OK) != 0 ||
      access(folder.parent_path().c_str(), W_OK) != 0)
    return true;
  return owned_by_package_manager(executable_);
}

Result<void> TarInstaller::install(std::string_view package) {
  const fs::path folder = executable_.parent_path();
  const fs::path parent = folder.parent_path();
  const std::string name = folder.filename().string();

  // With folder F and parent P the staging folder is "P/.F.update-XXXXXX" on the same file system,
  // so the later renames and exchange work; mkdtemp fills in the X's and creates it with mode
  // 0700.
  std::string pattern = (parent / ("." + name + ".update-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return fail(std::string("the package could not be unpacked: ") + std::strerror(errno));
  // From here each early return removes the staging folder and what was unpacked into it.
  Staging staging{pattern};
  if (auto unpacked = unpack(package, staging.path); !unpacked) return unpacked;
  auto program = program_folder(staging.path, identifier_);
  if (!program) return fail(program.error());
  // The new folder takes the running one's place; a package that is the folder itself moves
  // out of the staging folder first so the staging folder can be removed afterwards.
  fs::path incoming = *program;
  // The whole staging folder is renamed to "<staging>.new"; staging.path follows it so it is still
  // removed on failure.
  if (incoming == staging.path) {
    incoming = staging.path.string() + ".new";
    if (rename(staging.path.c_str(), incoming.c_str()) != 0)
      return fail(std::string("the package could not be unpacked: ") + std::strerror(errno));
    staging.path = incoming;
  }
  (void)chmod(incoming.c_str(), 0755);

  if (auto swapped = exchange(incoming, folder); !swapped) return swapped;
  // `incoming` now holds the running version: it goes back in place if the new one can't start.
  auto started = start_new_version(executable_, arguments_);
  if (!started) {
    (void)exchange(incoming, folder);
    return started;
  }
  // Kept for rollback; the version before it goes.
  const fs::path previous = parent / (name + ".previous");
  std::error_code ignored;
  // An absent earlier copy is fine; errors are ignored.
  fs::remove_all(previous, ignored);
  // On success, what remains at staging.path (an emptied staging folder, or nothing in the
  // top-level case) is removed by Staging; on failure the path is cleared so the old version is
  // not deleted.
  if (rename(incoming.c_str(), previous.c_str()) != 0) staging.path.clear();  // leave it where it is
  return {};
}

// Finds the first hand-over option, waits on its descriptor, then removes the option from argv so
// later argument parsing never sees it.
void wait_for_replaced_process(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (!argument.starts_with(kAfterUpdateOption)) continue;
    int fd = -1;
    const auto digits = argument.substr(kAfterUpdateOption.size());
    // A parse failure leaves fd at -1, and the check below skips 0 to 2 so stdio is never closed.
    std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (fd > 2) {
      // Bounded: a stuck predecessor must not keep the new version from starting.
      pollfd watch{fd, POLLIN, 0};
      char buffer[64];
      // At most 30 one-second polls, about 30 seconds; read returns 0 once every write end is
      // closed, which happens when the old process exits, and that ends the wait early.
      for (int waited = 0; waited < 30; ++waited) {
        if (poll(&watch, 1, 1000) > 0 && read(fd, buffer, sizeof buffer) <= 0) break;
      }
      close(fd);
    }
    // Shifts later arguments left: {mirel, --after-update-fd=3, --x} with argc 3 becomes {mirel,
    // --x}, argc 2, argv[2] null.
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    argv[--argc] = nullptr;
    return;
  }
}

}  // namespace mirel::platform::linux_impl
