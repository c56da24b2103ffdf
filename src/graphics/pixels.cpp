/*
 * Turns palette indexes into colour bytes: three a pixel for opaque images, or four through a
 * table widened once from the palette, so that colouring a row needs no per-channel work.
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

RgbaPalette::RgbaPalette(const Palette& palette) {
  for (std::size_t colour = 0; colour < 256; ++colour) {
    // Colour 2, for example, takes bytes 6, 7 and 8 of the palette.
    rgba_[colour] = {palette.colours[3 * colour], palette.colours[3 * colour + 1], palette.colours[3 * colour + 2],
                     0xff};
  }
}

void RgbaPalette::colour(const std::uint8_t* indexes, const std::uint8_t* covered, std::size_t count,
                         std::uint8_t* target) const {
  // Each pixel becomes one four-byte copy, of its colour or of zeros.
  static constexpr std::array<std::uint8_t, 4> clear{};
  for (std::size_t pixel = 0; pixel < count; ++pixel) {
    // The caller provides `target` with room for 4 * `count` bytes.
    std::memcpy(target + 4 * pixel, covered[pixel] != 0 ? rgba_[indexes[pixel]].data() : clear.data(), 4);
  }
}

Image colourOpaque(std::span<const std::uint8_t> indexes, std::uint32_t width, std::uint32_t height,
                   const Palette& palette) {
  Image image;
  image.width = width;
  image.height = height;
  const std::size_t pixels = std::size_t{width} * height;
  // The new bytes are zero, so pixels past the end of a short `indexes` stay black: 2 x 2 with
  // three indexes leaves bytes 9 to 11 zero.
  image.bytes.resize(3 * pixels);
  std::uint8_t* target = image.bytes.data();
  for (std::size_t pixel = 0; pixel < pixels && pixel < indexes.size(); ++pixel) {
    std::memcpy(target + 3 * pixel, palette.colours.data() + 3 * std::size_t{indexes[pixel]}, 3);
  }
  return image;
}

}  // namespace lumpwright::graphics
