/*
 * Sends capture diagnostic lines to the backend's callback when one is set, else to standard error
 * with a line break.
 */
#include "audio/capture_backend.h"

#include <cstdio>

namespace mirel::audio {

void write_diagnostics(const CaptureBackend& backend, const std::string& line) {
  if (backend.diagnostics) {
    backend.diagnostics("mirel: " + line);
    return;
  }
  std::fprintf(stderr, "mirel: %s\n", line.c_str());
}

}  // namespace mirel::audio
