#include <gtest/gtest.h>

#include "png_decoders.h"
#include "screen/icon_pixels.h"

namespace mirel::screen {
namespace {

platform::IconBitmaps icon_with(std::uint8_t alpha) {
  platform::IconBitmaps icon;
  for (std::size_t i = 0; i < icon.color.size(); i += 4) {
    icon.color[i] = 10;      // blue
    icon.color[i + 1] = 20;  // green
    icon.color[i + 2] = 30;  // red
    icon.color[i + 3] = alpha;
  }
  return icon;
}

TEST(AppIconPixels, SwapsBlueAndRedAndKeepsAlpha) {
  auto icon = icon_with(0);
  icon.color[3] = 128;  // one pixel with alpha: the icon has an alpha channel
  const auto rgba = icon_rgba(icon);
  EXPECT_EQ(rgba[0], 30);
  EXPECT_EQ(rgba[1], 20);
  EXPECT_EQ(rgba[2], 10);
  EXPECT_EQ(rgba[3], 128);
  EXPECT_EQ(rgba[7], 0);  // the others stay transparent: the mask is not consulted
}

TEST(AppIconPixels, AlphaComesFromTheMaskWhenTheIconHasNone) {
  auto icon = icon_with(0);
  icon.mask.emplace();
  (*icon.mask)[0] = 0xFF;      // pixel 0 transparent
  (*icon.mask)[4 + 1] = 0xFF;  // only the first byte counts: pixel 1 opaque
  const auto rgba = icon_rgba(icon);
  EXPECT_EQ(rgba[3], 0);
  EXPECT_EQ(rgba[7], 255);
  EXPECT_EQ(rgba[11], 255);

  icon.mask.reset();  // no mask readable: everything opaque
  const auto opaque = icon_rgba(icon);
  for (std::size_t i = 3; i < opaque.size(); i += 4) ASSERT_EQ(opaque[i], 255) << i;
}

// Decodes a data URL's PNG back to pixels.
std::vector<std::uint8_t> decode(const std::string& url) {
  const std::string prefix = "data:image/png;base64,";
  EXPECT_TRUE(url.starts_with(prefix));
  const auto image = testing_png::decode_png(testing_png::from_base64(url.substr(prefix.size())));
  EXPECT_TRUE(image);
  if (!image) return {};
  EXPECT_EQ(image->width, 32u);
  EXPECT_EQ(image->height, 32u);
  return image->pixels;
}

TEST(AppIconPixels, DataUrlHoldsThe32By32RgbaPng) {
  auto icon = icon_with(255);
  icon.color[4 * 33] = 200;  // pixel (1, 1) blue
  const auto rgba = icon_rgba(icon);
  const auto url = icon_data_url(rgba);
  ASSERT_TRUE(url.has_value());
  const auto pixels = decode(*url);
  ASSERT_EQ(pixels.size(), rgba.size());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), rgba.begin()));
  EXPECT_EQ(pixels[4 * 33 + 2], 200);
}

}  // namespace
}  // namespace mirel::screen
