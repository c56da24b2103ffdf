#pragma once

#include <cstdint>

#include "foundation/output.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::wad {

// For tables of fixed-size records, so that nothing is dropped in silence: when
// the file holds bytes of the lump after its first `shownBytes` (the records the
// table showed), writes "// %lx bytes after the last whole record" and those
// bytes as hex dump lines whose offsets count from the lump's start. Writes
// nothing otherwise.
void noteBytesAfterRecords(foundation::Output& output, const LumpView& lump, std::uint64_t shownBytes);

// Hex dump lines of the bytes the file holds of the lump from `from` on, their
// offsets counted from the lump's start.
void printLumpHexFrom(foundation::Output& output, const LumpView& lump, std::uint64_t from);

}  // namespace lumpwright::wad
