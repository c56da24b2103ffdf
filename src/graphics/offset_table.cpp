#include "graphics/offset_table.hpp"

#include <span>

#include "foundation/bytes.hpp"

namespace lumpwright::graphics {

foundation::SizedArray<std::uint32_t> readOffsets(wad::LumpReader& reader, std::uint64_t count) {
  const std::uint64_t whole = reader.bytesInside(4 * count) / 4;
  if (whole < count) reader.meetEnd();
  foundation::SizedArray<std::uint32_t> offsets(static_cast<std::uint32_t>(whole));
  if (whole == 0) return offsets;
  auto* bytes = reinterpret_cast<std::uint8_t*>(offsets.data());
  const auto got = static_cast<std::uint32_t>(reader.readSome(bytes, offsets.byteSize()) / 4);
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
