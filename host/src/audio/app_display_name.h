#pragma once

#include <string>
#include <string_view>

namespace mirel::audio {

// The friendly name of an application from its executable name: the known-application table
// (ASCII case ignored), else the name without its trailing ".exe"s and then ".EXE"s.
std::string app_display_name(std::string_view exe);

}  // namespace mirel::audio
