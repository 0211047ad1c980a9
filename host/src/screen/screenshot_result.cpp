/*
 * Turns a screenshot into what the page receives: encode_png_base64 encodes the image as PNG and
 * then base64 and records its size, and screenshot_result_json builds the JSON object from that.
 */
#include "screen/screenshot_result.h"

#include "common/base64.h"

namespace mirel::screen {

Json screenshot_result_json(const ScreenshotResult& result) {
  Json json{{"pngBase64", result.png_base64}, {"width", result.width}, {"height", result.height}};
  // The three optional keys are written only when set; an unset one is absent from the object
  // rather than present as null.
  if (result.screens) json["screens"] = *result.screens;
  if (result.stop) json["stop"] = *result.stop;
  if (result.detail) json["detail"] = *result.detail;
  return json;
}

Result<ScreenshotResult> encode_png_base64(const platform::RgbaImage& image, PngColor color) {
  auto png = encode_png(image.width, image.height, image.pixels, color);
  // An encoder failure is passed on with its own text, and no partial result is built.
  if (!png) return fail(png.error());
  ScreenshotResult result;
  result.png_base64 = base64(*png);
  result.width = image.width;
  result.height = image.height;
  return result;
}

}  // namespace mirel::screen
