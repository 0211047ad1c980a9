#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pages.h"

namespace mirel::app {

// One page asset as the build embedded it: zlib-compressed bytes.
struct EmbeddedAsset {
  const char* path;
  const char* mime;
  const std::uint8_t* data;
  std::size_t compressed_size;
  std::size_t size;
};

// Finds and decompresses an embedded asset by its path ("index.html", "assets/x.js").
std::optional<platform::Asset> find_asset(std::string_view path);

}  // namespace mirel::app
