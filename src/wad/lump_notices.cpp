/*
 * Writes the remark lines that a dump carries where a lump's data stops early or leads out of the
 * lump.
 */
#include "wad/lump_notices.hpp"

#include "foundation/line_writer.hpp"

namespace lumpwright::wad {

using foundation::LineWriter;

void noteLumpPastEnd(foundation::Output& output, const LumpView& lump) {
  const std::uint64_t inside = lump.bytesInside();
  // A lump of 0x100 bytes with 0x40 of them in the file gives "40 of 100 bytes read".
  if (inside == lump.length()) return;
  LineWriter(output)
      .text(lumpPastEndPrefix)
      .hex(static_cast<std::uint32_t>(inside), 0)
      .text(" of ")
      .hex(lump.length(), 0)
      .text(" bytes read")
      .endLine();
}

void noteFileEndsInsideLump(foundation::Output& output) {
  foundation::writeLines(output, "// the file ends inside this lump\n");
}

void noteDataPastLumpEnd(foundation::Output& output) {
  foundation::writeLines(output, "// the data runs past the end of the lump\n");
}

}  // namespace lumpwright::wad
