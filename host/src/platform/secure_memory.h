#pragma once

#include <cstddef>

namespace mirel::platform {

// Overwrites memory with zeros in a way the compiler may not drop.
void secure_zero(void* data, std::size_t size);

}  // namespace mirel::platform
