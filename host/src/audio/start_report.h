#pragma once

#include <string>
#include <variant>

#include "audio/one_shot.h"

namespace mirel::audio {

// What a started thread tells its spawner, once: it started, or why not.
struct Started {};
using StartReport = std::variant<Started, std::string>;

using ReportSender = OneShotSender<StartReport>;
using ReportReceiver = OneShotReceiver<StartReport>;

}  // namespace mirel::audio
