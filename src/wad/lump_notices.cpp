#include "wad/lump_notices.hpp"

#include "foundation/output.hpp"

namespace lumpwright::wad {

using foundation::out;

void noteLumpPastEnd(const LumpView& lump) {
  const std::uint64_t inside = lump.bytesInside();
  if (inside == lump.length()) return;
  out().text("// the lump runs past the end of the file: ");
  out().hex(static_cast<std::uint32_t>(inside), 0);
  out().text(" of ");
  out().hex(lump.length(), 0);
  out().text(" bytes read\n");
}

void noteFileEndsInsideLump() { out().text("// the file ends inside this lump\n"); }

void noteDataPastLumpEnd() { out().text("// the data runs past the end of the lump\n"); }

}  // namespace lumpwright::wad
