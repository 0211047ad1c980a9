/*
 * Fills a buffer from the kernel's getrandom(2), looping because one call may return fewer bytes
 * than asked or be interrupted by a signal.
 */
#include "platform/linux/account/getrandom_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace mirel::platform::linux_impl {

Result<void> GetrandomRandom::fill(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      // The error text carries both the system message and the errno number.
      return fail(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
    }
    done += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace mirel::platform::linux_impl
