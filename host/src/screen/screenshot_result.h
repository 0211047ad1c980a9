#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/png.h"
#include "common/result.h"
#include "platform/screen.h"

namespace mirel::screen {

// What the screenshot commands return to the page. Still screenshots carry the first three
// keys; scrolling captures add the other three.
struct ScreenshotResult {
  std::string png_base64;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<std::uint32_t> screens;
  std::optional<std::string> stop;
  std::optional<std::string> detail;
};

Json screenshot_result_json(const ScreenshotResult& result);

// The image as a PNG file in base64 (standard alphabet, padded), with its size. Still
// screenshots keep alpha; scrolling results drop it. Fails with the encoder's text.
Result<ScreenshotResult> encode_png_base64(const platform::RgbaImage& image, PngColor color = PngColor::Rgba);

}  // namespace mirel::screen
