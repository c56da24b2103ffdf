#include "wad/lump_view.hpp"

#include "wad/lump_notices.hpp"

namespace lumpwright::wad {

void EndsMet::note() const {
  if (leftLump_) noteDataPastLumpEnd();
  if (fileEnded_) noteFileEndsInsideLump();
}

}  // namespace lumpwright::wad
