#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "common/url.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "update/release.h"

namespace mirel::update {

struct EngineSettings {
  std::string os;               // "linux" / "windows"
  std::string current_version;  // the running version
  std::string public_key;       // Base64 of the minisign public-key file
  bool require_signed_version = true;
  std::chrono::milliseconds timeout{15000};  // per request, body included
};

// Fetches release manifests and downloads and verifies packages.
class UpdateEngine {
 public:
  UpdateEngine(platform::Http& http, platform::Signature& crypto, EngineSettings settings);

  // The release at `address` (an https address, see engine_accepts) if it is newer than the
  // running version. A 204 answer means there is none.
  Result<std::optional<Release>> check(const Url& address);

  // Downloads the package, sending {"kind":"downloading",…} after every chunk and
  // {"kind":"verifying"} after the last, then verifies the signature. Answers the bytes.
  Result<std::string> download(const Release& release, const std::function<void(const Json&)>& progress);

  const EngineSettings& settings() const { return settings_; }

 private:
  platform::Http& http_;
  platform::Signature& crypto_;
  EngineSettings settings_;
};

}  // namespace mirel::update
