/*
 * Decodes an in-memory PNG into 8-bit RGBA, using either libpng's simplified API or libspng. Any
 * library failure gives nullopt. decode_png uses the libpng path.
 */
#include "png_decoders.h"

#include <png.h>
#include <spng.h>

#include <memory>
#include <string>

namespace mirel::testing_png {

std::optional<platform::RgbaImage> decode_with_libpng(std::span<const std::uint8_t> file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  platform::RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  // PNG_IMAGE_SIZE uses the RGBA format set just above, so the buffer is width × height × 4.
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows are packed back to back. There is no background colour and no
  // colormap.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

std::optional<platform::RgbaImage> decode_with_spng(std::span<const std::uint8_t> file) {
  // The unique_ptr frees the context on every return, including each early nullopt.
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
  spng_ctx* ctx = context.get();
  if (spng_set_png_buffer(ctx, file.data(), file.size())) return std::nullopt;
  spng_ihdr header{};
  if (spng_get_ihdr(ctx, &header)) return std::nullopt;
  std::size_t size = 0;
  // The size is asked for RGBA8 output, whatever colour type the file stores.
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size)) return std::nullopt;
  platform::RgbaImage out;
  out.width = header.width;
  out.height = header.height;
  out.pixels.resize(size);
  if (spng_decode_image(ctx, out.pixels.data(), size, SPNG_FMT_RGBA8, 0)) return std::nullopt;
  return out;
}

std::optional<platform::RgbaImage> decode_png(std::span<const std::uint8_t> file) { return decode_with_libpng(file); }

}  // namespace mirel::testing_png
