/*
 * Writes the comment lines that say where a lump's data stopped short. Only noteLumpPastEnd tests
 * its condition itself; the other two write whenever they are called, so their callers must have
 * met that end.
 */
#include "wad/lump_notices.hpp"

#include "foundation/line_writer.hpp"

namespace lumpwright::wad {

using foundation::LineWriter;

void noteLumpPastEnd(const LumpView& lump) {
  const std::uint64_t inside = lump.bytesInside();
  if (inside == lump.length()) return;
  LineWriter()
      .text(lumpPastEndPrefix)
      .hex(static_cast<std::uint32_t>(inside), 0)
      .text(" of ")
      .hex(lump.length(), 0)
      .text(" bytes read")
      .endLine();
}

void noteFileEndsInsideLump() { foundation::writeLines("// the file ends inside this lump\n"); }

void noteDataPastLumpEnd() { foundation::writeLines("// the data runs past the end of the lump\n"); }

}  // namespace lumpwright::wad
