#include "graphics/offset_table.hpp"

#include <span>

#include "foundation/bytes.hpp"

namespace lumpwright::graphics {

foundation::SizedArray<std::uint32_t> readOffsets(wad::WadFile& file, std::uint64_t count) {
  const std::uint64_t whole = file.bytesInside(file.tell(), 4 * count) / 4;
  foundation::SizedArray<std::uint32_t> offsets(static_cast<std::uint32_t>(whole));
  if (whole == 0) return offsets;
  auto* bytes = reinterpret_cast<std::uint8_t*>(offsets.data());
  file.readSome(bytes, offsets.byteSize());
  // Decode in place: value i is built from its own four bytes before they are overwritten.
  const std::span<const std::uint8_t> view(bytes, offsets.byteSize());
  for (std::uint32_t index = 0; index < offsets.count(); ++index) {
    offsets.at(index) = foundation::readLe32(view, 4 * std::size_t{index});
  }
  return offsets;
}

}  // namespace lumpwright::graphics
