#pragma once

#include <optional>
#include <string>

#include "common/json.h"

namespace mirel::audio {

// The result of start_capture: which channels started and why the others did not.
struct CaptureStartResult {
  bool mic = false;
  bool system = false;
  std::optional<std::string> mic_error;
  std::optional<std::string> system_error;
};

inline Json capture_start_result_json(const CaptureStartResult& result) {
  Json j;
  j["mic"] = result.mic;
  j["system"] = result.system;
  j["micError"] = result.mic_error ? Json(*result.mic_error) : Json(nullptr);
  j["systemError"] = result.system_error ? Json(*result.system_error) : Json(nullptr);
  return j;
}

}  // namespace mirel::audio
