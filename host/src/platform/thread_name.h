#pragma once

#include <string>

namespace mirel::platform {

// Names the calling thread for debuggers and process viewers (Linux keeps the first 15 bytes).
void name_current_thread(const std::string& name);

}  // namespace mirel::platform
