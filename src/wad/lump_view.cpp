#include "wad/lump_view.hpp"

#include "wad/lump_notices.hpp"

namespace lumpwright::wad {

std::vector<std::uint8_t> LumpView::readWhole() const {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesInside()));
  // A file cut since it was opened delivers fewer.
  bytes.resize(read(0, bytes.data(), bytes.size()));
  return bytes;
}

void EndsMet::note() const {
  if (leftLump_) noteDataPastLumpEnd();
  if (fileEnded_) noteFileEndsInsideLump();
}

}  // namespace lumpwright::wad
