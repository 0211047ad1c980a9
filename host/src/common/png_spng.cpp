/*
 * Encodes RGBA pixels to PNG bytes through libspng, which builds the file in its own buffer before
 * it is copied into a vector. RGBA input is passed in a single call. For RGB the image is encoded
 * progressively, one row at a time, with alpha stripped into a reused row. unique_ptr deleters
 * hold the context and the returned buffer, so each early return frees them.
 */
#include <spng.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/png.h"

namespace mirel {

namespace {

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
struct BufferFree {
  void operator()(void* buffer) const { std::free(buffer); }
};

Error spng_failure(int code) { return fail(std::string("PNG encoding failed: ") + spng_strerror(code)); }

}  // namespace

Result<std::vector<std::uint8_t>> encode_png_spng(std::uint32_t width, std::uint32_t height,
                                                  std::span<const std::uint8_t> rgba, PngColor color) {
  if (width == 0 || height == 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    return fail("PNG encoding failed: the pixels do not match the size");
  std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) return fail("PNG encoding failed: out of memory");
  spng_ctx* ctx = context.get();
  // Keeps the output in memory so spng_get_png_buffer can hand it back once the image is finished.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, kPngCompressionLevel);
  const bool rgb = color == PngColor::Rgb;
  spng_ihdr header{};
  header.width = width;
  header.height = height;
  header.bit_depth = 8;
  header.color_type = rgb ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (int code = spng_set_ihdr(ctx, &header)) return spng_failure(code);

  int code = 0;
  if (!rgb) {
    code = spng_encode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  } else {
    // Row by row, dropping alpha into one reused row.
    code = spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (std::uint32_t y = 0; code == 0 && y < height; ++y) {
      const std::uint8_t* in = rgba.data() + static_cast<std::size_t>(y) * width * 4;
      for (std::uint32_t x = 0; x < width; ++x) {
        row[x * 3] = in[x * 4];
        row[x * 3 + 1] = in[x * 4 + 1];
        row[x * 3 + 2] = in[x * 4 + 2];
      }
      code = spng_encode_row(ctx, row.data(), row.size());
    }
    // spng_encode_row reports SPNG_EOI after the last row, which is the normal end here, not a
    // failure.
    if (code == SPNG_EOI) code = 0;
  }
  if (code) return spng_failure(code);

  std::size_t size = 0;
  int error = 0;
  // The caller owns the returned buffer; BufferFree releases it with free after the copy below.
  std::unique_ptr<void, BufferFree> buffer(spng_get_png_buffer(ctx, &size, &error));
  // A null buffer without a code still gets SPNG_EINTERNAL's text, so the message always names a
  // reason.
  if (!buffer) return spng_failure(error ? error : SPNG_EINTERNAL);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

}  // namespace mirel
