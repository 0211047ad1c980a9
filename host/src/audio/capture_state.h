#pragma once

#include <mutex>

namespace mirel::audio {

// The running capture, if any. The capture session fills this in.
struct CaptureState {
  std::mutex mutex;
};

}  // namespace mirel::audio
