/*
 * Builds an access list from the capability JSON and answers two questions: may a window call a
 * `component|command`, and may an opener URL be used. Missing sections read as empty, so every
 * check on them answers false.
 */
#include "bridge/acl.h"

namespace mirel::bridge {

namespace {
// Returns a shared static null when `object` is not an object or lacks `key`; iterating a null
// yields nothing, so the constructor's loops just skip that section.
const Json& member(const Json& object, const char* key) {
  static const Json kNone;
  if (!object.is_object()) return kNone;
  auto it = object.find(key);
  return it == object.end() ? kNone : *it;
}
}  // namespace

Acl::Acl(const Json& capability) {
  for (const auto& label : member(capability, "windows")) windows_.insert(label.get<std::string>());
  const Json& permissions = member(capability, "permissions");
  if (permissions.is_object()) {
    for (auto it = permissions.begin(); it != permissions.end(); ++it) {
      auto& allowed = permissions_[it.key()];
      for (const auto& command : it.value()) allowed.insert(command.get<std::string>());
    }
  }
  for (const auto& pattern : member(capability, "openerUrls")) opener_patterns_.push_back(pattern.get<std::string>());
}

// Splits at the first bar: "fs|read" looks up component "fs" and passes if its set holds "*" or
// "read". A name without a bar is refused.
bool Acl::allows(const std::string& window, const std::string& command) const {
  if (!windows_.contains(window)) return false;
  auto bar = command.find('|');
  if (bar == std::string::npos) return false;
  auto it = permissions_.find(command.substr(0, bar));
  if (it == permissions_.end()) return false;
  return it->second.contains("*") || it->second.contains(command.substr(bar + 1));
}

bool Acl::opener_allows(const std::string& url) const {
  for (const auto& pattern : opener_patterns_)
    if (glob_match(pattern, url)) return true;
  return false;
}

// Greedy match with one backtrack point: after a mismatch past a `*`, the star takes one more text
// character and matching retries. For "a*c" against "abbc", the star grows until the final c
// matches. Trailing stars match an empty rest.
bool glob_match(const std::string& pattern, const std::string& text) {
  std::size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace mirel::bridge
