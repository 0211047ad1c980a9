/*
 * Stores sign-in secrets in the Windows Credential Manager as generic credentials named
 * "<user>.<service>". Secrets arrive as UTF-8 but are kept as UTF-16 blobs, and conversions both
 * ways are strict. Each temporary copy of a secret lives in a holder that zeroes it on
 * destruction. A missing credential is no error: read answers with no value and remove succeeds.
 * Other Windows error codes become the store's failure kinds through windows_failure.
 */
#include "platform/windows/account/credential_manager_store.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include <cstring>
#include <memory>

#include "platform/secure_memory.h"
#include "platform/windows/base/wide_text.h"

namespace mirel::platform::windows {

namespace {

// 1280 UTF-16 units at 2 bytes each fill the 2560-byte blob limit checked in write.
constexpr std::size_t kMaxSecretUnits = 1280;  // a 2560-byte blob
constexpr wchar_t kComment[] = L"Mirel sign-in";

struct CredFreer {
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};

// A wide copy of a secret, zeroed before its memory is released.
class WideSecret {
 public:
  WideSecret() = default;
  // Copying is deleted so no second, unzeroed copy of the secret can be made.
  WideSecret(const WideSecret&) = delete;
  WideSecret& operator=(const WideSecret&) = delete;
  ~WideSecret() { secure_zero(text.data(), text.size() * sizeof(wchar_t)); }
  std::wstring text;
};

class NarrowSecret {
 public:
  NarrowSecret() = default;
  NarrowSecret(const NarrowSecret&) = delete;
  NarrowSecret& operator=(const NarrowSecret&) = delete;
  ~NarrowSecret() { secure_zero(text.data(), text.size()); }
  std::string text;
};

// User "u" and service "s" give the target "u.s".
std::wstring target_name(const std::string& service, const std::string& user) { return widen(user + "." + service); }

Error windows_failure(DWORD code) {
  switch (code) {
    // A missing logon session is the only code reported as unreachable storage; every other code
    // is a plain storage failure.
    case ERROR_NO_SUCH_LOGON_SESSION:
      return storage_unreachable("Windows ERROR_NO_SUCH_LOGON_SESSION");
    case ERROR_NOT_FOUND:
      return storage_failure("Windows ERROR_NOT_FOUND");
    case ERROR_BAD_USERNAME:
      return storage_failure("Windows ERROR_BAD_USERNAME");
    case ERROR_INVALID_FLAGS:
      return storage_failure("Windows ERROR_INVALID_FLAGS");
    case ERROR_INVALID_PARAMETER:
      return storage_failure("Windows ERROR_INVALID_PARAMETER");
    default:
      return storage_failure("Windows error code " + std::to_string(code));
  }
}

// Strict conversions: a secret that does not convert exactly is refused, never mangled.
bool to_utf16(const std::string& utf8, std::wstring& out) {
  out.clear();
  // Returns early because the conversion call treats a zero length as an error.
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  // Called twice: first without a buffer to measure, then to fill; MB_ERR_INVALID_CHARS makes
  // invalid UTF-8 fail rather than become replacement characters.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) return false;
  out.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, out.data(), length) == length;
}

bool to_utf8(const wchar_t* utf16, std::size_t units, std::string& out) {
  out.clear();
  if (units == 0) return true;
  const int size = static_cast<int>(units);
  // Same two-step shape; WC_ERR_INVALID_CHARS makes unpaired surrogates fail.
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  out.resize(static_cast<std::size_t>(length));
  return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, size, out.data(), length, nullptr, nullptr) ==
         length;
}

}  // namespace

Result<void> CredentialManagerStore::write(const std::string& service, const std::string& user,
                                           const std::string& secret) {
  WideSecret blob;
  if (!to_utf16(secret, blob.text)) return fail("Data is not UTF-8 encoded");
  // The limit is counted in UTF-16 units: 1280 units (2560 bytes) pass, 1281 fail.
  if (blob.text.size() > kMaxSecretUnits)
    return fail("Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
  std::wstring target = target_name(service, user);
  std::wstring user_name = widen(user);
  std::wstring comment = kComment;

  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.Comment = comment.data();
  // Size in bytes: five ASCII characters give five units and 10 bytes.
  credential.CredentialBlobSize = static_cast<DWORD>(blob.text.size() * sizeof(wchar_t));
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.text.data());
  credential.Persist = CRED_PERSIST_ENTERPRISE;
  credential.UserName = user_name.data();
  // CredWriteW replaces an existing credential of the same target and type; `blob` is zeroed when
  // it leaves scope on either return.
  if (!CredWriteW(&credential, 0)) return windows_failure(GetLastError());
  return {};
}

Result<std::optional<std::string>> CredentialManagerStore::read(const std::string& service, const std::string& user) {
  CREDENTIALW* raw = nullptr;
  if (!CredReadW(target_name(service, user).c_str(), CRED_TYPE_GENERIC, 0, &raw)) {
    const DWORD code = GetLastError();
    // An absent credential is a success with no value.
    if (code == ERROR_NOT_FOUND) return std::optional<std::string>();
    return windows_failure(code);
  }
  std::unique_ptr<CREDENTIALW, CredFreer> credential(raw);
  const DWORD size = credential->CredentialBlobSize;
  WideSecret blob;
  // Only an even byte count can be UTF-16; an odd blob is not copied.
  if (size % sizeof(wchar_t) == 0) {
    blob.text.resize(size / sizeof(wchar_t));
    if (size) std::memcpy(blob.text.data(), credential->CredentialBlob, size);
  }
  // The system's copy is zeroed before CredFree so the secret does not stay in freed memory; the
  // odd-size failure waits until after that.
  secure_zero(credential->CredentialBlob, size);
  credential.reset();
  if (size % sizeof(wchar_t) != 0) return fail("Data is not UTF-8 encoded");

  NarrowSecret text;
  if (!to_utf8(blob.text.data(), blob.text.size(), text.text)) return fail("Data is not UTF-8 encoded");
  return std::optional<std::string>(std::move(text.text));
}

Result<void> CredentialManagerStore::remove(const std::string& service, const std::string& user) {
  if (CredDeleteW(target_name(service, user).c_str(), CRED_TYPE_GENERIC, 0)) return {};
  const DWORD code = GetLastError();
  // Deleting a credential that is not there counts as done.
  if (code == ERROR_NOT_FOUND) return {};
  return windows_failure(code);
}

}  // namespace mirel::platform::windows
