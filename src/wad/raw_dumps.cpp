#include "wad/raw_dumps.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "foundation/output.hpp"
#include "foundation/sized_array.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::wad {

using foundation::out;

namespace {

// At most this much of a lump is held in memory at once; a multiple of 16, so
// the hex lines run on across chunks as if the lump were one buffer.
constexpr std::uint32_t chunkSize = 0x8000;

constexpr std::size_t bytesPerLine = 16;
// "%8lx: ", sixteen "%02x ", four blanks, sixteen characters, the line end.
constexpr std::size_t longestHexLine = 10 + 3 * bytesPerLine + 4 + bytesPerLine + 1;

// For each byte value, its two hex digits and a blank, as the lowest three bytes
// of a little-endian word.
struct HexTexts {
  std::uint64_t of[256];
  constexpr HexTexts() : of() {
    for (int byte = 0; byte < 256; ++byte) {
      const char* pair = foundation::hexPairs.of(static_cast<std::uint8_t>(byte));
      of[byte] = static_cast<std::uint8_t>(pair[0]) |
                 (static_cast<std::uint64_t>(static_cast<std::uint8_t>(pair[1])) << 8) | (std::uint64_t{' '} << 16);
    }
  }
};
constexpr HexTexts hexTexts;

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

// Writes `bytes` as hex dump lines, numbering them from `offset` (a 32-bit sum);
// a last line of fewer than 16 bytes is not filled out.
void printHexLines(std::span<const std::uint8_t> bytes, std::uint32_t offset) {
  for (std::size_t first = 0; first < bytes.size(); first += bytesPerLine) {
    const auto line = bytes.subspan(first, std::min(bytesPerLine, bytes.size() - first));
    // Room for the line and the few bytes that whole-word stores write past it.
    char* const start = out().reserve(longestHexLine + 8);
    char* place = foundation::writeHex(start, offset + static_cast<std::uint32_t>(first), 8);
    *place++ = ':';
    *place++ = ' ';
    std::size_t i = 0;
    // Two bytes' texts at a time: "xx xx " in one store.
    for (; std::endian::native == std::endian::little && i + 2 <= line.size(); i += 2) {
      const std::uint64_t pair = hexTexts.of[line[i]] | (hexTexts.of[line[i + 1]] << 24);
      std::memcpy(place, &pair, sizeof pair);
      place += 6;
    }
    for (; i < line.size(); ++i) {
      const std::uint64_t text = hexTexts.of[line[i]];
      place[0] = static_cast<char>(text);
      place[1] = static_cast<char>(text >> 8);
      place[2] = ' ';
      place += 3;
    }
    std::memset(place, ' ', 4);
    place += 4;
    if (line.size() == bytesPerLine) {
      for (std::size_t j = 0; j < bytesPerLine; j += 8) {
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
    out().commit(static_cast<std::size_t>(place - start));
  }
}

}  // namespace

// Hex-dumps the bytes of the lump that lie inside the file, a chunk at a time,
// then says so when the lump runs past the end of the file.
void dumpHex(WadFile& file, const DirEntry& entry, driver::DumpLevel) {
  KeepPosition keep(file);
  file.seek(entry.diskStart);
  auto remaining = static_cast<std::uint32_t>(lumpBytesInside(file, entry));
  std::uint32_t offset = 0;
  while (remaining != 0) {
    foundation::ByteBuffer buffer(std::min(remaining, chunkSize));
    const std::size_t got = file.readSome(buffer.data(), buffer.byteSize());
    printHexLines(std::span(buffer.data(), got), offset);
    if (got != buffer.byteSize()) break;
    remaining -= buffer.count();
    offset += buffer.count();
  }
  noteLumpPastEnd(file, entry);
}

void dumpUnrecognised(WadFile& file, const DirEntry& entry, driver::DumpLevel level) {
  out().text("\nFORMAT OF WAD RESOURCE NAME '");
  out().text(entry.name.view());
  out().text(
      "' IS NOT KNOWN TO THIS PROGRAM\n"
      "Please send more information about this new field to:\n"
      "lumpwright@example.org  (Lumpwright maintainers)\n"
      "\n");
  dumpHex(file, entry, level);
}

// Writes the bytes of a text lump unchanged, as far as the file holds them. When
// the lump runs past the end of the file, the notice starts on a line of its own.
void dumpCharacters(WadFile& file, const DirEntry& entry, driver::DumpLevel) {
  KeepPosition keep(file);
  file.seek(entry.diskStart);
  auto remaining = static_cast<std::uint32_t>(lumpBytesInside(file, entry));
  char last = '\0';
  while (remaining != 0) {
    foundation::ByteBuffer buffer(std::min(remaining, chunkSize));
    const std::size_t got = file.readSome(buffer.data(), buffer.byteSize());
    if (got == 0) break;
    out().text(std::string_view(reinterpret_cast<const char*>(buffer.data()), got));
    last = static_cast<char>(buffer.at(static_cast<std::int64_t>(got) - 1));
    if (got != buffer.byteSize()) break;
    remaining -= buffer.count();
  }
  if (lumpBytesInside(file, entry) != entry.diskLength) {
    if (last != '\n') out().endLine();
    noteLumpPastEnd(file, entry);
  }
}

}  // namespace lumpwright::wad
