#pragma once

#include <string>

namespace mirel {

// Names the calling thread for debuggers and process viewers (Linux keeps the first 15 bytes).
// Each platform's base/ implements it.
void name_this_thread(const std::string& name);

}  // namespace mirel
