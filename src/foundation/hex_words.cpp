/*
 * Turns sixteen bytes into eight hex columns, with vector instructions where available and
 * otherwise a loop giving the same text.
 */
#include "foundation/hex_words.hpp"

#include <span>

#include "foundation/bytes.hpp"
#include "foundation/number_text.hpp"
#include "foundation/vector_writers.hpp"

namespace lumpwright::foundation {

char* writeEightHexWordsPortable(char* place, const std::uint8_t* bytes) {
  const std::span<const std::uint8_t> values(bytes, 16);
  for (std::size_t i = 0; i < 8; ++i) {
    // A 16-bit value never outgrows four columns, so each turn advances exactly five characters:
    // bytes 05 00 give three blanks, "5" and the blank below.
    place = writeHex(place, readLe16(values, 2 * i), 4);
    *place++ = ' ';
  }
  return place;
}

char* writeEightHexWords(char* place, const std::uint8_t* bytes) {
  if (vectors::available()) return vectors::eightHexWords(place, bytes);
  return writeEightHexWordsPortable(place, bytes);
}

}  // namespace lumpwright::foundation
