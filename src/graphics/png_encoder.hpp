#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/pixels.hpp"

namespace lumpwright::graphics {

// The image as a PNG file, through libpng with its default compression level
// and no row filters: RGB or RGBA at 8 bits a channel, and the drawing offsets, when the image has them,
// in a grAb chunk (x then y, each a big-endian signed 32-bit value) before the
// pixels. Throws std::bad_alloc when memory runs out.
std::vector<std::uint8_t> encodePng(const Image& image);

// A PNG of encodePng without its grAb chunk: the bytes that encodePng writes
// for the same image without offsets. Other bytes come back as they are.
std::vector<std::uint8_t> withoutOffsets(std::span<const std::uint8_t> png);

}  // namespace lumpwright::graphics
