/*
 * Infers a flat's dimensions from its byte count alone, then colours its indexes through a
 * palette.
 */
#include "graphics/flat_pixels.hpp"

namespace lumpwright::graphics {

std::optional<FlatSize> flatSize(std::uint64_t length) {
  switch (length) {
    case 4096:
      return FlatSize{64, 64};
    case 8192:
      return FlatSize{64, 128};
    case 16384:
      return FlatSize{128, 128};
    case 65536:
      return FlatSize{256, 256};
    default:
      return std::nullopt;
  }
}

Image colourFlat(std::span<const std::uint8_t> flat, const Palette& palette) {
  // A length that flatSize rejects becomes 0 x 0 here instead of throwing.
  const FlatSize size = flatSize(flat.size()).value_or(FlatSize{0, 0});
  return colourOpaque(flat, size.width, size.height, palette);
}

}  // namespace lumpwright::graphics
