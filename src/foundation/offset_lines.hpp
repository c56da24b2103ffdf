#pragma once

#include <cstdint>

#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"

namespace lumpwright::foundation {

// "// offsets", then the values in lines of at most 8, each line beginning with
// six blanks and each value written in `width` columns followed by a blank.
template <typename T>
void printOffsets(const SizedArray<T>& offsets, int width) {
  out().text("// offsets\n      ");
  for (std::uint32_t index = 0; index < offsets.count(); ++index) {
    if (index > 0 && index % 8 == 0) out().text("\n      ");
    out().hex(offsets.at(index), width);
    out().character(' ');
  }
  out().endLine();
}

}  // namespace lumpwright::foundation
