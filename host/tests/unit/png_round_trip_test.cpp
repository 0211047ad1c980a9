/*
 * Checks that PNG files from each encoder decode to the same pixels under a different library's
 * decoder, in both RGBA and RGB. It also checks that every encoder refuses pixel buffers that do
 * not match the stated size. The header's colour type is read straight from the file bytes. For
 * RGB, the expected pixels are the source with alpha forced to opaque.
 */
#include <gtest/gtest.h>

#include "common/png.h"
#include "png_decoders.h"

namespace mirel {
namespace {

using testing_png::decode_with_libpng;
using testing_png::decode_with_spng;
using testing_png::decode_with_zlib;
using testing_png::png_color_type;

// A small image with every kind of edge: a 1-pixel checkerboard, flat colours, partial alpha.
platform::RgbaImage pattern(std::uint32_t width, std::uint32_t height) {
  // One zeroed buffer of width × height × 4 bytes, filled in below.
  platform::RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      auto* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      const bool check = (x + y) % 2 == 0;
      // The left half is a 255/0 checkerboard and the right half is a flat 200, so each row has
      // both sharp and flat runs.
      p[0] = static_cast<std::uint8_t>(x < width / 2 ? (check ? 255 : 0) : 200);
      p[1] = static_cast<std::uint8_t>(y * 7);
      // This wraps modulo 256: x*13 reaches 468 at x = 36 when the width is 37.
      p[2] = static_cast<std::uint8_t>(x * 13 + y);
      // The top half is opaque; the bottom half has alpha x*5, from 0 to 180.
      p[3] = static_cast<std::uint8_t>(y < height / 2 ? 255 : x * 5);
    }
  return image;
}

TEST(PngRoundTrip, EachEncoderDecodesWithTheOtherLibrary) {
  // Both sizes are odd, so width/2 = 18 and height/2 = 11 split the image unevenly.
  const auto image = pattern(37, 23);
  struct Case {
    const char* name;
    // All three encoders share one signature, which this type names.
    decltype(&encode_png_spng) encode;
    decltype(&decode_with_spng) decode;
  };
  // Each encoder is read back by a different library, so matching quirks in one library's encoder
  // and decoder cannot hide an error.
  const Case cases[] = {{"libspng -> libpng", encode_png_spng, decode_with_libpng},
                        {"libpng -> libspng", encode_png_libpng, decode_with_spng},
                        // The Windows build's encoder, and the decoder its tests read with.
                        {"zlib -> libpng", encode_png_zlib, decode_with_libpng},
                        {"libpng -> zlib", encode_png_libpng, decode_with_zlib}};
  for (const auto& c : cases) {
    for (PngColor color : {PngColor::Rgba, PngColor::Rgb}) {
      auto file = c.encode(image.width, image.height, image.pixels, color);
      ASSERT_TRUE(file) << c.name << ": " << file.error();
      // PNG colour type 6 is RGBA and 2 is RGB.
      EXPECT_EQ(png_color_type(*file), color == PngColor::Rgba ? 6 : 2) << c.name;
      auto decoded = c.decode(*file);
      ASSERT_TRUE(decoded) << c.name;
      ASSERT_EQ(decoded->width, image.width);
      ASSERT_EQ(decoded->height, image.height);
      auto expected = image.pixels;
      if (color == PngColor::Rgb)
        for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;  // alpha dropped
      EXPECT_EQ(decoded->pixels, expected) << c.name << (color == PngColor::Rgb ? " RGB" : " RGBA");
    }
  }
}

TEST(PngRoundTrip, PixelsThatDoNotMatchTheSizeAreRefused) {
  // Ten bytes, where 2 × 2 × 4 = 16 are needed.
  const std::vector<std::uint8_t> short_pixels(10);
  for (auto encode : {encode_png_spng, encode_png_libpng, encode_png_zlib}) {
    EXPECT_EQ(encode(2, 2, short_pixels, PngColor::Rgba).error(),
              "PNG encoding failed: the pixels do not match the size");
    // A zero width is refused even when the buffer is empty, which matches 0 × 1 × 4.
    EXPECT_FALSE(encode(0, 1, {}, PngColor::Rgba));
  }
}

}  // namespace
}  // namespace mirel
