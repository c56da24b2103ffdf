/*
 * Turns palette indexes into colour bytes for an Image, four a pixel with alpha in colourImage and
 * three without in colourOpaque. Both look the indexes up in a Palette, which fromBytes takes from
 * the front of the bytes it is given.
 */
#include "graphics/pixels.hpp"

#include <algorithm>
#include <cstring>

namespace lumpwright::graphics {

std::optional<Palette> Palette::fromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < diskSize) return std::nullopt;
  Palette palette;
  std::copy_n(bytes.begin(), diskSize, palette.colours.begin());
  return palette;
}

Image colourImage(const IndexedImage& indexed, const Palette& palette, bool withOffsets) {
  // Each index becomes one four-byte copy; uncovered pixels are all zero.
  std::array<std::array<std::uint8_t, 4>, 256> rgba{};
  for (std::size_t colour = 0; colour < 256; ++colour) {
    // Colour 5 comes from palette bytes 15 to 17, with alpha 255 added.
    rgba[colour] = {palette.colours[3 * colour], palette.colours[3 * colour + 1], palette.colours[3 * colour + 2],
                    0xff};
  }
  Image image;
  image.width = indexed.width;
  image.height = indexed.height;
  image.alpha = true;
  const std::size_t pixels = indexed.indexes.size();
  image.bytes.assign(4 * pixels, 0);
  std::uint8_t* target = image.bytes.data();
  for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
    // Uncovered pixels keep the zeros of the assign above, so their alpha is 0 whatever index they
    // hold.
    if (indexed.covered[pixel] != 0) std::memcpy(target + 4 * pixel, rgba[indexed.indexes[pixel]].data(), 4);
  }
  if (withOffsets) image.offsets = ImageOffsets{indexed.leftOffset, indexed.topOffset};
  return image;
}

Image colourOpaque(std::span<const std::uint8_t> indexes, std::uint32_t width, std::uint32_t height,
                   const Palette& palette) {
  Image image;
  image.width = width;
  image.height = height;
  const std::size_t pixels = std::size_t{width} * height;
  image.bytes.resize(3 * pixels);
  std::uint8_t* target = image.bytes.data();
  // Surplus indexes are ignored; with too few, the remaining pixels stay black, as resize filled
  // them with zeros.
  for (std::size_t pixel = 0; pixel < pixels && pixel < indexes.size(); ++pixel) {
    std::memcpy(target + 3 * pixel, palette.colours.data() + 3 * std::size_t{indexes[pixel]}, 3);
  }
  return image;
}

}  // namespace lumpwright::graphics
