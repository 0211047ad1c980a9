/*
 * Finds a page asset by exact path with a linear scan of the embedded table and inflates its zlib
 * bytes into a buffer of the recorded size.
 */
#include "app/assets.h"

#include <zlib.h>

namespace mirel::app {

extern const EmbeddedAsset kEmbeddedAssets[];
extern const std::size_t kEmbeddedAssetCount;

std::optional<platform::Asset> find_asset(std::string_view path) {
  for (std::size_t i = 0; i < kEmbeddedAssetCount; ++i) {
    const EmbeddedAsset& asset = kEmbeddedAssets[i];
    if (path != asset.path) continue;
    platform::Asset out;
    out.mime = asset.mime;
    out.bytes.resize(asset.size);
    uLongf size = static_cast<uLongf>(asset.size);
    // A corrupt stream, or output of any length but the recorded size, yields nullopt, as an
    // unknown path does.
    if (uncompress(out.bytes.data(), &size, asset.data, static_cast<uLong>(asset.compressed_size)) != Z_OK ||
        size != asset.size)
      return std::nullopt;
    return out;
  }
  return std::nullopt;
}

}  // namespace mirel::app
