#include "platform/windows/account/bcrypt_crypto.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "common/os_error.h"

namespace mirel::platform::windows {

namespace {

bool succeeded(NTSTATUS status) { return status >= 0; }

std::string status_text(const char* call, NTSTATUS status) {
  return os_error_text(std::string(call) + " failed", static_cast<std::uint32_t>(status));
}

// The SHA-256 provider, opened once for the process and shared by every thread (CNG allows it).
BCRYPT_ALG_HANDLE sha256_provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    const NTSTATUS status = BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    if (!succeeded(status)) throw std::runtime_error(status_text("BCryptOpenAlgorithmProvider", status));
    return handle;
  }();
  return provider;
}

}  // namespace

Result<void> BcryptRandom::fill(std::span<std::uint8_t> out) {
  constexpr std::size_t kMaxChunk = 0x7FFFFFFF;
  for (std::size_t done = 0; done < out.size();) {
    const auto chunk = static_cast<ULONG>(std::min(out.size() - done, kMaxChunk));
    const NTSTATUS status = BCryptGenRandom(nullptr, out.data() + done, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!succeeded(status)) return fail(status_text("BCryptGenRandom", status));
    done += chunk;
  }
  return {};
}

Sha256Digest BcryptSha256::digest(std::string_view data) {
  Sha256Digest out{};
  // Only a broken system fails here: the caller's task fails with the text rather than
  // going on with a wrong hash.
  const NTSTATUS status =
      BCryptHash(sha256_provider(), nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                 static_cast<ULONG>(data.size()), out.data(), static_cast<ULONG>(out.size()));
  if (!succeeded(status)) throw std::runtime_error(status_text("BCryptHash", status));
  return out;
}

}  // namespace mirel::platform::windows
