#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/json.h"

namespace mirel::bridge {

// Which shell commands (`component|command`) the pages may call, from the compiled-in capability.
class Acl {
 public:
  Acl() = default;
  // `capability` is the configuration's capability object (windows, permissions, openerUrls).
  explicit Acl(const Json& capability);

  bool allows(const std::string& window, const std::string& command) const;
  bool opener_allows(const std::string& url) const;

 private:
  std::set<std::string> windows_;
  std::map<std::string, std::set<std::string>> permissions_;
  std::vector<std::string> opener_patterns_;
};

// Glob match where `*` stands for any run of characters.
bool glob_match(const std::string& pattern, const std::string& text);

}  // namespace mirel::bridge
