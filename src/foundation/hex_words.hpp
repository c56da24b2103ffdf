#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/line_writer.hpp"

namespace lumpwright::foundation {

// Room the eight values need at the place they are written: 40 characters and
// the few bytes that whole-word stores write past them.
constexpr std::size_t eightHexWordsRoom = 48;

// Writes the eight little-endian 16-bit values in the 16 bytes at `bytes`, each
// as "%4x" and a blank; returns the end, 40 characters on.
char* writeEightHexWords(char* place, const std::uint8_t* bytes);

// The same as a field of `line`.
inline void writeEightHexWords(LineWriter& line, const std::uint8_t* bytes) {
  line.field(eightHexWordsRoom, [bytes](char* place) { return writeEightHexWords(place, bytes); });
}

// The same a value at a time, for processors without the vector instructions
// that writeEightHexWords uses when it can.
char* writeEightHexWordsPortable(char* place, const std::uint8_t* bytes);

}  // namespace lumpwright::foundation
