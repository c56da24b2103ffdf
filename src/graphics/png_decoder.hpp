#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "graphics/pixels.hpp"

namespace lumpwright::graphics {

// A PNG file that cannot be read as an image: the words say why ("not a PNG
// file", "the image data is damaged", "the image is 5000 pixels wide").
class PngUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A PNG file read back into palette indexes: its size, the index of every
// pixel, `covered` 0 where it is transparent, and its grAb offsets when it has
// that chunk.
struct ReadPng {
  IndexedImage image;
  std::optional<ImageOffsets> offsets;
};

// Reads a PNG of any colour type and bit depth that libpng reads, at most
// `largestSide` pixels a side. An indexed PNG keeps every index as it stands; a
// palette entry whose tRNS alpha is below 128 is transparent. Every other
// colour type takes, for each pixel, the nearest colour of `palette` (the
// smallest sum of squared differences of red, green and blue, the lowest index
// on a tie); a pixel whose alpha is below 128 is transparent. Throws
// PngUnreadable, or std::bad_alloc.
ReadPng decodePng(std::span<const std::uint8_t> png, const Palette& palette, std::uint32_t largestSide);

}  // namespace lumpwright::graphics
