#pragma once

#include "support/wad_builder.hpp"

namespace lumpwright::testing {

// The THINGS of a Hexen-format map: three 20-byte records, the first at x 128,
// y 128, angle 90, type 1, the others with negative fields, arguments and every
// bit of some fields set.
Bytes hexenThings();
// Its LINEDEFS: four 16-byte records, 64 bytes that the DOOM table would read as
// four rows and 8 bytes left over.
Bytes hexenLinedefs();
// A PWAD with the Hexen-format map MAP01: the map lumps with these two tables and
// a BEHAVIOR lump, then an unrelated lump.
Bytes hexenMapWad();

// A small BLOCKMAP stored compressed as node builders write it: 3 columns and 2
// rows, six blocks sharing three lists, the lists not in block order.
Bytes compressedBlockmap();

}  // namespace lumpwright::testing
