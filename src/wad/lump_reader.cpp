#include "wad/lump_reader.hpp"

#include <algorithm>

#include "wad/lump_notices.hpp"

namespace lumpwright::wad {

std::uint64_t LumpReader::bytesInside(std::uint64_t count) const {
  if (offset_ >= length_) return 0;
  return file_.bytesInside(start_ + offset_, std::min(count, length_ - offset_));
}

void LumpReader::meetEnd() {
  // Asked after the read, which learns of a file cut since it was opened.
  if (file_.bytesInside(start_, length_) < length_) {
    fileEnded_ = true;
  } else {
    leftLump_ = true;
  }
}

void LumpReader::noteEnds() const {
  if (leftLump_) noteDataPastLumpEnd();
  if (fileEnded_) noteFileEndsInsideLump();
}

}  // namespace lumpwright::wad
