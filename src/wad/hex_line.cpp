#include "wad/hex_line.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "foundation/number_text.hpp"
#include "foundation/vector_writers.hpp"

namespace lumpwright::wad {

namespace {

// The two hex digits of `byte` and a blank, as the lowest three bytes of a
// little-endian word.
std::uint64_t hexText(std::uint8_t byte) {
  std::uint16_t pair;
  std::memcpy(&pair, foundation::hexPairs.of(byte), sizeof pair);
  return pair | (std::uint64_t{' '} << 16);
}

// The character shown for a byte: the byte itself from blank to tilde, else a
// period.
constexpr char shown(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7e ? static_cast<char>(byte) : '.'; }

// The characters shown for eight bytes at once. Each byte is worked on alone, in
// its own eight bits, so the order of the bytes in the word does not matter.
std::uint64_t shownEight(std::uint64_t bytes) {
  constexpr std::uint64_t high = 0x8080808080808080u;
  const std::uint64_t low7 = bytes & ~high;
  const std::uint64_t fromBlank = (low7 + 0x6060606060606060u) & high;  // the low seven bits are 0x20 or more
  const std::uint64_t pastTilde = (low7 + 0x0101010101010101u) & high;  // ... and 0x7f
  const std::uint64_t printable = fromBlank & ~pastTilde & ~bytes & high;
  const std::uint64_t keep = (printable >> 7) * 0xff;
  return (bytes & keep) | (0x2e2e2e2e2e2e2e2eu & ~keep);
}

char* writeOffset(char* place, std::uint32_t offset) {
  place = foundation::writeHex(place, offset, 8);
  *place++ = ':';
  *place++ = ' ';
  return place;
}

}  // namespace

char* writeHexLinePortable(char* place, std::uint32_t offset, std::span<const std::uint8_t> line) {
  place = writeOffset(place, offset);
  std::size_t i = 0;
  // Two bytes' texts at a time: "xx xx " in one store.
  for (; std::endian::native == std::endian::little && i + 2 <= line.size(); i += 2) {
    const std::uint64_t pair = hexText(line[i]) | (hexText(line[i + 1]) << 24);
    std::memcpy(place, &pair, sizeof pair);
    place += 6;
  }
  for (; i < line.size(); ++i) {
    std::memcpy(place, foundation::hexPairs.of(line[i]), 2);
    place[2] = ' ';
    place += 3;
  }
  std::memset(place, ' ', 4);
  place += 4;
  if (line.size() == hexLineBytes) {
    for (std::size_t j = 0; j < hexLineBytes; j += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, line.data() + j, sizeof eight);
      eight = shownEight(eight);
      std::memcpy(place, &eight, sizeof eight);
      place += 8;
    }
  } else {
    for (const std::uint8_t byte : line) *place++ = shown(byte);
  }
  *place++ = '\n';
  return place;
}

void writeHexLines(foundation::LineWriter& writer, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  for (std::size_t first = 0; first < bytes.size(); first += hexLineBytes) {
    const auto line = bytes.subspan(first, std::min(hexLineBytes, bytes.size() - first));
    const auto lineOffset = offset + static_cast<std::uint32_t>(first);
    writer.field(hexLineRoom, [&](char* place) { return writeHexLine(place, lineOffset, line); }).lineEnded();
  }
}

char* writeHexLine(char* place, std::uint32_t offset, std::span<const std::uint8_t> line) {
  if (line.size() == hexLineBytes && foundation::vectors::available()) {
    return foundation::vectors::hexDumpLine(place, offset, line.data());
  }
  return writeHexLinePortable(place, offset, line);
}

namespace {

// Lowercase only, as the dump writes them.
constexpr int hexDigitValue(char digit) { return digit >= 'A' && digit <= 'F' ? -1 : foundation::hexDigitValue(digit); }

// The bytes of a whole line, "xx " sixteen times in lowercase: the values of
// the digits, with a bit above them for any other character.
struct ByteDigits {
  std::uint16_t values[256];
  constexpr ByteDigits() : values() {
    for (std::size_t c = 0; c < 256; ++c) {
      const int digit = hexDigitValue(static_cast<char>(c));
      values[c] = digit < 0 ? 0x100 : static_cast<std::uint16_t>(digit);
    }
  }
};
constexpr ByteDigits byteDigits;

}  // namespace

bool readHexLine(std::string_view line, std::string& bytes) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  const std::size_t digits = at;
  while (at < line.size() && hexDigitValue(line[at]) >= 0) ++at;
  if (at == digits || at - digits > 8 || at + 1 >= line.size() || line[at] != ':' || line[at + 1] != ' ') return false;
  at += 2;
  char read[hexLineBytes];
  std::size_t count = 0;
  if (line.size() - at >= 3 * hexLineBytes) {
    unsigned wrong = 0;
    for (std::size_t i = 0; i < hexLineBytes; ++i) {
      const char* const pair = line.data() + at + 3 * i;
      const unsigned byte = byteDigits.values[static_cast<unsigned char>(pair[0])] << 4 |
                            byteDigits.values[static_cast<unsigned char>(pair[1])];
      wrong |= byte | static_cast<unsigned>(pair[2] != ' ') << 8;
      read[i] = static_cast<char>(byte);
    }
    if (wrong <= 0xff) {
      count = hexLineBytes;
      at += 3 * hexLineBytes;
    }
  }
  while (count < hexLineBytes && at + 3 <= line.size() && line[at + 2] == ' ') {
    const int high = hexDigitValue(line[at]);
    const int low = hexDigitValue(line[at + 1]);
    if ((high | low) < 0) break;
    read[count++] = static_cast<char>(high << 4 | low);
    at += 3;
  }
  // Four blanks, then the characters; an edited line may leave them out.
  if (count == 0 || (at != line.size() && line.substr(at, 4) != "    ")) return false;
  bytes.append(read, count);
  return true;
}

}  // namespace lumpwright::wad
