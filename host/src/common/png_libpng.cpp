/*
 * Encodes RGBA pixels to PNG bytes in memory through libpng. encode_png_libpng checks the size and
 * hands an Encoding to encode, which drives libpng with callbacks that receive that Encoding. The
 * write callback appends the output to it, and the error callback stores libpng's message and
 * longjmps back to the setjmp in encode, which then returns false. The public function turns that
 * message into the Result's error.
 */
#include <png.h>

#include <csetjmp>
#include <string>

#include "common/png.h"

namespace mirel {

namespace {

// Reached from the callbacks through the io and error pointers given to libpng; bytes collects the
// file and error keeps libpng's last fatal message.
struct Encoding {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Encoding*>(png_get_io_ptr(png));
  out->bytes.insert(out->bytes.end(), data, data + length);
}

void on_flush(png_structp) {}

// libpng expects this callback never to return, so the message is stored first and control jumps
// to the setjmp in encode.
void on_error(png_structp png, png_const_charp message) {
  static_cast<Encoding*>(png_get_error_ptr(png))->error = message ? message : "PNG encoding failed";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Kept apart from any object with a destructor: libpng leaves by longjmp.
bool encode(Encoding& out, std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba, PngColor color) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, on_error, on_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when on_error jumps back here; both structs are then freed and the
  // encoding reports failure.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, on_write, on_flush);
  png_set_compression_level(png, kPngCompressionLevel);
  const int type = color == PngColor::Rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, width, height, 8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The input keeps its fourth byte; libpng strips it for an RGB file.
  if (color == PngColor::Rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
  // The input keeps 4 bytes a pixel even for an RGB file: width 100 gives a stride of 400.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (std::uint32_t row = 0; row < height; ++row) png_write_row(png, rgba + row * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png_libpng(std::uint32_t width, std::uint32_t height,
                                                    std::span<const std::uint8_t> rgba, PngColor color) {
  if (width == 0 || height == 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    return fail("PNG encoding failed: the pixels do not match the size");
  Encoding out;
  out.bytes.reserve(rgba.size() / 4);
  if (!encode(out, width, height, rgba.data(), color))
    return fail("PNG encoding failed" + (out.error.empty() ? std::string() : ": " + out.error));
  return std::move(out.bytes);
}

}  // namespace mirel
