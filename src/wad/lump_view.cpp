#include "wad/lump_view.hpp"

#include "wad/lump_notices.hpp"

namespace lumpwright::wad {

std::vector<std::uint8_t> LumpView::readWhole() const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesInside()));
  // A file cut since it was opened delivers fewer.
  bytes.resize(read(0, bytes.data(), bytes.size()));
  return bytes;
}

LumpBytes::LumpBytes(const LumpView& lump, std::uint64_t largestWhole) : lump_(lump) {
  const std::uint64_t inside = lump.bytesInside();
  if (inside > largestWhole) return;
  room_ = lump.file().lendRoom(static_cast<std::size_t>(inside));
  whole_ = true;
  // A file cut since it was opened delivers fewer.
  size_ = lump.read(0, room_.bytes.get(), static_cast<std::size_t>(inside));
}

void EndsMet::note(foundation::Output& output) const {
  if (leftLump_) noteDataPastLumpEnd(output);
  if (fileEnded_) noteFileEndsInsideLump(output);
}

}  // namespace lumpwright::wad
