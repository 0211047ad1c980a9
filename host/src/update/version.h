#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::update {

// A semantic version MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD].
struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
};

// Strict: no leading 'v', no leading zeros in numbers, no empty identifiers.
std::optional<Version> parse_version(std::string_view text);

// Negative, zero or positive. A pre-release sorts below its release; numeric identifiers compare
// numerically and below alphanumeric ones; build metadata is ignored.
int compare_versions(const Version& a, const Version& b);

}  // namespace mirel::update
