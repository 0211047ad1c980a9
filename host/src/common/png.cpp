/*
 * Encodes an RGBA pixel buffer into PNG bytes in memory through libpng with custom write, error
 * and warning callbacks. Output bytes and any error message collect in an Encoding. A libpng error
 * jumps back to the setjmp in encode, which frees the structures and returns false. The public
 * function then turns that into an error message.
 */
#include "common/png.h"

#include <png.h>

#include <csetjmp>
#include <string>

namespace mirel {

namespace {

struct Encoding {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Encoding*>(png_get_io_ptr(png));
  out->bytes.insert(out->bytes.end(), data, data + length);
}

// Bytes go straight into a vector, so there is nothing to flush.
void on_flush(png_structp) {}

void on_error(png_structp png, png_const_charp message) {
  static_cast<Encoding*>(png_get_error_ptr(png))->error = message ? message : "PNG encoding failed";
  png_longjmp(png, 1);
}

// Warnings are ignored; only errors stop encoding.
void on_warning(png_structp, png_const_charp) {}

// Kept apart from any object with a destructor: libpng leaves by longjmp.
bool encode(Encoding& out, int width, int height, const std::uint8_t* rgba) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, on_error, on_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns zero when first called. After on_error jumps back, it returns nonzero and this
  // branch frees the structures.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, on_write, on_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int row = 0; row < height; ++row) png_write_row(png, rgba + static_cast<std::size_t>(row) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png_rgba(int width, int height, std::span<const std::uint8_t> rgba) {
  // Width and height must be positive and the buffer exactly width × height × 4 bytes: a 2 by 3
  // image needs 24.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    return fail("PNG encoding failed: the pixels do not match the size");
  Encoding out;
  if (!encode(out, width, height, rgba.data()))
    return fail("PNG encoding failed" + (out.error.empty() ? std::string() : ": " + out.error));
  return std::move(out.bytes);
}

}  // namespace mirel
