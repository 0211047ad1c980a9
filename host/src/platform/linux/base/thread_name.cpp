/*
 * Names the calling thread, cut to the 15 bytes Linux allows.
 */
#include "common/thread_name.h"

#include <pthread.h>

namespace mirel {

void name_this_thread(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

}  // namespace mirel
