#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "graphics/pixels.hpp"

namespace lumpwright::graphics {

struct FlatSize {
  std::uint32_t width;
  std::uint32_t height;
};

// The size of a flat of `length` bytes: 4096 bytes are 64 x 64, 8192 are
// 64 x 128, 16384 are 128 x 128 and 65536 are 256 x 256; no other length is a flat.
std::optional<FlatSize> flatSize(std::uint64_t length);

// A flat's bytes of palette indexes, row by row, as opaque colours; the bytes
// must be one of the lengths above.
Image colourFlat(std::span<const std::uint8_t> flat, const Palette& palette);

}  // namespace lumpwright::graphics
