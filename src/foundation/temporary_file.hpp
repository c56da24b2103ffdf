#pragma once

#include <cstddef>

namespace lumpwright::foundation {

// A new temporary file in $TMPDIR, else /tmp, already unlinked, so that it
// goes when it is closed: its descriptor, or -1 when none can be made.
int openTemporaryFile();

// Writes all `count` bytes to `descriptor`; false (with errno set) when the
// file takes no more.
bool writeAll(int descriptor, const void* bytes, std::size_t count);

}  // namespace lumpwright::foundation
