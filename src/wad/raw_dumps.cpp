#include "wad/raw_dumps.hpp"

#include <algorithm>
#include <span>

#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/sized_array.hpp"
#include "wad/hex_line.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::wad {

namespace {

// At most this much of a lump is held in memory at once; a multiple of 16, so
// the hex lines run on across chunks as if the lump were one buffer.
constexpr std::uint32_t chunkSize = 0x8000;

// The notice of a format not known, around the entry's name.
constexpr std::string_view notKnownStart = "FORMAT OF WAD RESOURCE NAME '";
constexpr std::string_view notKnownEnd = "' IS NOT KNOWN TO THIS PROGRAM";
constexpr std::string_view notKnownLines =
    "Please send more information about this new field to:\n"
    "lumpwright@example.org  (Lumpwright maintainers)\n";

constexpr std::string_view noFinalLineEnd = "// the text does not end with a line end";

}  // namespace

// Hex-dumps the bytes of the lump that lie inside the file, a chunk at a time,
// then says so when the lump runs past the end of the file.
void dumpHex(foundation::Output& output, WadFile& file, const DirEntry& entry, const wad::Rendering&) {
  const LumpView lump(file, entry);
  auto remaining = static_cast<std::uint32_t>(lump.bytesInside());
  std::uint32_t offset = 0;
  while (remaining != 0) {
    foundation::ByteBuffer buffer(std::min(remaining, chunkSize));
    const std::size_t got = lump.read(offset, buffer.data(), buffer.byteSize());
    foundation::LineWriter writer(output);
    writeHexLines(writer, offset, std::span(buffer.data(), got));
    if (got != buffer.byteSize()) break;
    remaining -= buffer.count();
    offset += buffer.count();
  }
  noteLumpPastEnd(output, lump);
}

void dumpUnrecognised(foundation::Output& output, WadFile& file, const DirEntry& entry,
                      const wad::Rendering& rendering) {
  foundation::LineWriter(output)
      .endLine()
      .text(notKnownStart)
      .text(foundation::EscapedName(entry.name.view()).view())
      .text(notKnownEnd)
      .endLine()
      .lines(notKnownLines)
      .endLine();
  dumpHex(output, file, entry, rendering);
}

// Writes the bytes of a text lump as far as the file holds them, valid UTF-8 as
// it is and control characters escaped. The text's last line is always ended:
// when the lump runs past the end of the file, the notice starts on a line of
// its own; a whole text without a final line end gets one and a notice, so
// that the next listing line stays on its own line.
void dumpCharacters(foundation::Output& output, WadFile& file, const DirEntry& entry, const wad::Rendering&) {
  const LumpView lump(file, entry);
  auto remaining = static_cast<std::uint32_t>(lump.bytesInside());
  std::uint32_t offset = 0;
  char last = '\0';
  {
    foundation::LineWriter line(output);
    foundation::EscapedTextWriter writer(line);
    while (remaining != 0) {
      foundation::ByteBuffer buffer(std::min(remaining, chunkSize));
      const std::size_t got = lump.read(offset, buffer.data(), buffer.byteSize());
      if (got == 0) break;
      writer.write(std::span(buffer.data(), got));
      last = static_cast<char>(buffer.at(static_cast<std::int64_t>(got) - 1));
      if (got != buffer.byteSize()) break;
      remaining -= buffer.count();
      offset += buffer.count();
    }
    writer.finish();
  }
  if (lump.runsPastFileEnd()) {
    if (last != '\n') foundation::writeLines(output, "\n");
    noteLumpPastEnd(output, lump);
  } else if (lump.length() != 0 && last != '\n') {
    foundation::LineWriter(output).endLine().text(noFinalLineEnd).endLine();
  }
}

void dumpEmpty(foundation::Output& output, WadFile&, const DirEntry&, const wad::Rendering&) {
  foundation::writeLines(output, "// the lump is empty\n");
}

bool isHexDumpRemark(std::string_view line) {
  if (line.empty() || line.starts_with("//")) return true;
  if (line.starts_with(notKnownStart) && line.ends_with(notKnownEnd)) return true;
  for (std::string_view rest = notKnownLines; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    if (line == rest.substr(0, end)) return true;
    rest.remove_prefix(end + 1);
  }
  return false;
}

LumpReading readHexDump(std::span<const std::string_view> lines) {
  LumpReading reading;
  reading.matched = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!isHexDumpRemark(lines[i]) && !readHexLine(lines[i], reading.bytes))
      return reading.failed(i, "not a hex dump line");
  }
  return reading;
}

std::string readCharacters(std::span<const std::string_view> lines) {
  bool lastEnded = true;
  if (!lines.empty() && lines.back() == noFinalLineEnd) {
    lines = lines.first(lines.size() - 1);
    lastEnded = false;
  } else if (!lines.empty() && lines.back().starts_with(lumpPastEndPrefix)) {
    lines = lines.first(lines.size() - 1);
  }
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += foundation::unescape(lines[i]);
    if (i + 1 < lines.size() || lastEnded) bytes += '\n';
  }
  return bytes;
}

}  // namespace lumpwright::wad
