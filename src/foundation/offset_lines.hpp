#pragma once

#include <cstdint>

#include "foundation/line_writer.hpp"
#include "foundation/sized_array.hpp"

namespace lumpwright::foundation {

// "// offsets", then the values in lines of at most 8, each line beginning with
// six blanks and each value written in `width` columns followed by a blank.
template <typename T>
void printOffsets(const SizedArray<T>& offsets, std::size_t width) {
  LineWriter line;
  line.text("// offsets").endLine().blanks(6);
  for (std::uint32_t index = 0; index < offsets.count(); ++index) {
    if (index > 0 && index % 8 == 0) line.endLine().blanks(6);
    line.hex(offsets.at(index), width).character(' ');
  }
  line.endLine();
}

}  // namespace lumpwright::foundation
