/*
 * Zeroes memory with SecureZeroMemory, whose writes are not removed as dead stores.
 */
#include <windows.h>

#include "platform/secure_memory.h"

namespace mirel::platform {

void secure_zero(void* data, std::size_t size) { SecureZeroMemory(data, size); }

}  // namespace mirel::platform
