/*
 * Zeroes memory through explicit_bzero, which optimisers may not drop as a dead store.
 */
#include <string.h>

#include "platform/secure_memory.h"

namespace mirel::platform {

void secure_zero(void* data, std::size_t size) { explicit_bzero(data, size); }

}  // namespace mirel::platform
