#include "wad/raw_dumps.hpp"

#include <algorithm>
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

// For each byte value: its two hex digits and a blank, and the character shown
// for it (the byte itself from blank to tilde, else a period).
struct ByteTexts {
  char hexAndBlank[256][4];
  char shown[256];
  constexpr ByteTexts() : hexAndBlank(), shown() {
    for (int byte = 0; byte < 256; ++byte) {
      hexAndBlank[byte][0] = foundation::hexPairs.of(static_cast<std::uint8_t>(byte))[0];
      hexAndBlank[byte][1] = foundation::hexPairs.of(static_cast<std::uint8_t>(byte))[1];
      hexAndBlank[byte][2] = ' ';
      hexAndBlank[byte][3] = ' ';
      shown[byte] = byte >= 0x20 && byte <= 0x7e ? static_cast<char>(byte) : '.';
    }
  }
};
constexpr ByteTexts byteTexts;

// Writes `bytes` as hex dump lines, numbering them from `offset` (a 32-bit sum);
// a last line of fewer than 16 bytes is not filled out.
void printHexLines(std::span<const std::uint8_t> bytes, std::uint32_t offset) {
  for (std::size_t first = 0; first < bytes.size(); first += bytesPerLine) {
    const auto line = bytes.subspan(first, std::min(bytesPerLine, bytes.size() - first));
    // One byte of room more than the line: each byte's text is copied four at a time.
    char* const start = out().reserve(longestHexLine + 1);
    char* place = foundation::writeHex(start, offset + static_cast<std::uint32_t>(first), 8);
    *place++ = ':';
    *place++ = ' ';
    for (const std::uint8_t byte : line) {
      std::memcpy(place, byteTexts.hexAndBlank[byte], 4);
      place += 3;
    }
    std::memset(place, ' ', 4);
    place += 4;
    for (const std::uint8_t byte : line) *place++ = byteTexts.shown[byte];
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
