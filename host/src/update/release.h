#pragma once

#include <optional>
#include <string>

namespace mirel::update {

// One release offered by the service's manifest.
struct Release {
  std::string version;          // the offered version
  std::string current_version;  // the running version it was offered to
  std::optional<std::string> notes;
  std::optional<std::string> date;  // the manifest's `pub_date`, as sent
  std::string url;                  // where the package is downloaded
  std::string signature;            // the package's minisign signature (the file's text)
};

}  // namespace mirel::update
