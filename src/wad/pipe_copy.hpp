#pragma once

#include <cstdint>

namespace lumpwright::wad {

// Copies everything the pipe `input` delivers into a new temporary file (in
// $TMPDIR, else /tmp), already unlinked, so that it goes when it is closed.
// Returns its descriptor, standing at its start, and sets `size`; returns -1
// when the pipe delivers more than `limit` bytes (it is not read further) or
// the copy fails.
int copyPipe(int input, std::uint64_t limit, std::uint64_t& size);

}  // namespace lumpwright::wad
