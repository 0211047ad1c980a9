/*
 * Parses semantic-version text in three steps: it removes build metadata after the first '+', then
 * pre-release identifiers after the first '-', then reads exactly three core numbers.
 * compare_versions orders the results by core numbers, then by pre-release identifiers. The
 * helpers reject leading zeros in numbers and in numeric identifiers.
 */
#include "update/version.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace mirel::update {

namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<std::uint64_t> number(std::string_view s) {
  // "0" passes and "01" fails. A value too large for uint64 makes from_chars report an error, so
  // it is rejected.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

bool identifier_ok(std::string_view s) {
  if (s.empty()) return false;
  if (!std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; })) return false;
  // A numeric identifier such as "01" is rejected, while an alphanumeric one such as "0a" is
  // allowed.
  return !all_digits(s) || s.size() == 1 || s[0] != '0';
}

// Empty parts are kept: "1..2" gives "1", "", "2". This lets callers reject empty identifiers.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = s.find(separator);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

int compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a), b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // Without leading zeros, a longer digit string is the larger number: "10" against "9" gives 1.
    // Equal lengths then compare as text, which also works for numbers beyond uint64.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;  // no leading zeros
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
  }
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  // Build identifiers are only checked for being non-empty and for their characters, then dropped.
  // A '-' inside them therefore never starts a pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto part : split(text.substr(plus + 1), '.'))
      if (part.empty() ||
          !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
        return std::nullopt;
    text = text.substr(0, plus);
  }
  Version v;
  // Only the first '-' splits, so later dashes stay inside identifiers: "1.0.0-rc-1" gives the
  // single identifier "rc-1".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto part : split(text.substr(dash + 1), '.')) {
      if (!identifier_ok(part)) return std::nullopt;
      v.prerelease.emplace_back(part);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

int compare_versions(const Version& a, const Version& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}})
    if (x != y) return x < y ? -1 : 1;
  // A release sorts above any pre-release of the same core: 1.0.0 > 1.0.0-alpha.
  if (a.prerelease.empty() || b.prerelease.empty()) {
    if (a.prerelease.empty() == b.prerelease.empty()) return 0;
    return a.prerelease.empty() ? 1 : -1;
  }
  const auto n = std::min(a.prerelease.size(), b.prerelease.size());
  for (std::size_t i = 0; i < n; ++i)
    if (int c = compare_identifiers(a.prerelease[i], b.prerelease[i])) return c;
  // With an equal shared prefix, the shorter list sorts lower: 1.0.0-alpha < 1.0.0-alpha.1.
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace mirel::update
