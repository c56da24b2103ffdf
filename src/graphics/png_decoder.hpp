#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "graphics/pixels.hpp"

namespace lumpwright::graphics {

// A PNG file that cannot be read as an image: the words say why, in lower
// case ("not a PNG file", "the image data is damaged", "the image is 5000
// pixels wide, more than 4096", "the image is 0 pixels high").
class PngUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A PNG in colours read without a palette to take the nearest colours from.
class PngNeedsPalette : public PngUnreadable {
 public:
  PngNeedsPalette() : PngUnreadable("an image in colours needs a palette") {}
};

// A PNG file read back into palette indexes: its size, the index of every
// pixel, `covered` 0 where it is transparent, and its grAb offsets when it has
// that chunk.
struct ReadPng {
  IndexedImage image;
  std::optional<ImageOffsets> offsets;
};

// Reads a PNG of any colour type and bit depth that libpng reads, interlaced
// or not, at most `largestSide` pixels a side. An indexed PNG keeps every
// index as it stands, whatever its PLTE holds (indexes of fewer than 8 bits
// become a byte each); a palette entry whose tRNS alpha is below 128 is
// transparent. Every other colour type, 16-bit samples scaled to 8 bits, takes
// for each pixel the nearest colour of `palette`, and is refused with
// PngNeedsPalette without one (the smallest sum of squared
// differences of red, green and blue, the lowest index on a tie); a pixel whose
// alpha is below 128, or that is the colour tRNS names, is transparent. The
// offsets are those of a grAb chunk of 8 bytes (x then y, big-endian signed);
// other chunks that libpng does not know are skipped when ancillary. Throws
// PngUnreadable for a file that is no PNG, damaged data, a zero side, a side
// over `largestSide` or a grAb chunk of another size; std::bad_alloc when
// memory runs out. It holds the image read and one row besides.
ReadPng decodePng(std::span<const std::uint8_t> png, const std::optional<Palette>& palette, std::uint32_t largestSide);

}  // namespace lumpwright::graphics
