#include "graphics/offset_table.hpp"

#include <span>

#include "foundation/bytes.hpp"

namespace lumpwright::graphics {

foundation::SizedArray<std::uint32_t> readOffsets(const wad::LumpView& lump, std::uint64_t offset, std::uint64_t count,
                                                  wad::EndsMet& ends) {
  const std::uint64_t whole = lump.bytesInside(offset, 4 * count) / 4;
  if (whole < count) ends.meet(lump);
  foundation::SizedArray<std::uint32_t> offsets(static_cast<std::uint32_t>(whole));
  if (whole == 0) return offsets;
  auto* bytes = reinterpret_cast<std::uint8_t*>(offsets.data());
  const std::size_t delivered = lump.read(offset, bytes, offsets.byteSize());
  if (delivered < offsets.byteSize()) ends.meet(lump);
  const auto got = static_cast<std::uint32_t>(delivered / 4);
  // Decode in place: value i is built from its own four bytes before they are overwritten.
  const std::span<const std::uint8_t> view(bytes, offsets.byteSize());
  for (std::uint32_t index = 0; index < got; ++index) {
    offsets.at(index) = foundation::readLe32(view, 4 * std::size_t{index});
  }
  if (got == offsets.count()) return offsets;
  // A file cut since it was opened delivered fewer: keep only those.
  foundation::SizedArray<std::uint32_t> read(got);
  for (std::uint32_t index = 0; index < got; ++index) read.at(index) = offsets.at(index);
  return read;
}

}  // namespace lumpwright::graphics
