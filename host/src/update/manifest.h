#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "update/release.h"

namespace mirel::update {

// Reads a release manifest: `version`, optional `notes` and `pub_date`, and the download as
// `platforms[<platform_key>]` {`url`, `signature`} or else top-level `url` and `signature`.
// Answers the release when its version is newer than `current_version`, none otherwise; fails
// with a short reason for a manifest that is not one.
Result<std::optional<Release>> read_manifest(std::string_view body, const std::string& platform_key,
                                             const std::string& current_version);

}  // namespace mirel::update
