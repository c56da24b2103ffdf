#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "foundation/line_writer.hpp"
#include "foundation/sized_array.hpp"

namespace lumpwright::foundation {

// "// offsets", then the values in lines of at most 8, each line beginning with
// six blanks and each value written in `width` columns followed by a blank.
// Each line is one field of the writer: pictures have an offset per column.
template <typename T>
void printOffsets(Output& output, const SizedArray<T>& offsets, std::size_t width) {
  LineWriter line(output);
  line.text("// offsets").endLine();
  const std::size_t lineRoom = 6 + 8 * ((width > 8 ? width : 8) + 1) + 1;
  std::uint32_t index = 0;
  do {
    const std::uint32_t end = offsets.count() - index < 8 ? offsets.count() : index + 8;
    line.field(lineRoom, [&](char* place) {
      place = std::fill_n(place, 6, ' ');
      for (; index < end; ++index) {
        place = writeHex(place, offsets.at(index), width);
        *place++ = ' ';
      }
      *place++ = '\n';
      return place;
    });
    line.lineEnded();
  } while (index < offsets.count());
}

}  // namespace lumpwright::foundation
