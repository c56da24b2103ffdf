#include "driver/write_source.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "driver/dump_wad.hpp"
#include "driver/memory_rendering.hpp"
#include "driver/reached.hpp"
#include "driver/source_text.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/output.hpp"
#include "identify/classifier.hpp"
#include "identify/formats.hpp"
#include "wad/directory.hpp"
#include "wad/hex_line.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::driver {

namespace {

using foundation::out;

void writeHexBytes(foundation::LineWriter& line, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) line.character(' ');
    line.text(std::string_view(foundation::hexPairs.of(static_cast<std::uint8_t>(bytes[i])), 2));
  }
}

// Whether the builder reads `text` back into `bytes`.
bool readsBack(std::string_view text, std::string_view bytes) {
  const auto lines = linesOf(text);
  if (std::any_of(lines.begin(), lines.end(), endsRendering)) return false;
  const auto decoded = decodeRendering(lines);
  return decoded.error.empty() && decoded.bytes == bytes;
}

// The listing line's name as the builder reads it, against the field's bytes.
bool nameReadsBack(std::string_view shownName, std::string_view field) {
  std::string name = foundation::unescape(foundation::EscapedName(shownName).view());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() > field.size()) return false;
  name.resize(field.size(), '\0');
  return name == field;
}

// After a listing line whose name does not read back into its field, the
// field's bytes on an added line that begins with `words`.
void carryNameField(std::string_view shownName, std::string_view field, std::string_view words) {
  if (nameReadsBack(shownName, field)) return;
  foundation::LineWriter line(out());
  line.text(addedLinePrefix).text(words);
  writeHexBytes(line, field);
  line.endLine();
}

// The lines of a view as the dump has them, but for a line that the builder
// would take for the start of an entry or of the tail (a text lump may hold
// any line): it is marked so that the view ends where its count says.
void writeView(std::string_view text) {
  const auto lines = linesOf(text);
  if (std::none_of(lines.begin(), lines.end(), endsRendering)) return foundation::writeLines(out(), text);
  for (const std::string_view line : lines) {
    foundation::LineWriter writer(out());
    if (endsRendering(line))
      writer.text(addedLinePrefix).text(viewLineWords).text(line).text(viewLineEnd);
    else
      writer.text(line);
    writer.endLine();
  }
}

void writeRendering(MemoryRendering& memory, const identify::Rendering& identified, wad::WadFile& file,
                    const wad::DirEntry& entry) {
  const identify::Format& format = identify::formatOf(identified.kind);
  const bool stops = format.stopsTheDump != nullptr && format.stopsTheDump(wad::LumpView(file, entry));
  const identify::Rendering rendering = stops ? identify::Rendering::Nothing : identified;
  const std::string& text = memory.of(rendering, file, entry);
  const std::string bytes = lumpBytes(file, entry);
  if (readsBack(text, bytes)) return foundation::writeLines(out(), text);
  if (!stops && format.sourceText != nullptr) {
    const std::string amended =
        format.sourceText(text, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!amended.empty() && readsBack(amended, bytes)) return foundation::writeLines(out(), amended);
  }
  // The rendering stays as a view, and the bytes follow it.
  {
    foundation::LineWriter line(out());
    line.text(addedLinePrefix).text(carriedWords);
    line.hex(static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n')), 0);
    line.text(carriedWordsEnd).endLine();
  }
  writeView(text);
  foundation::LineWriter writer(out());
  wad::writeHexLines(writer, 0, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void writeFiller(wad::WadFile& file, std::uint64_t start, std::uint64_t end) {
  std::string bytes;
  for (std::uint64_t at = start; at < end; at += bytes.size()) {
    bytes.assign(static_cast<std::size_t>(std::min<std::uint64_t>(end - at, wad::hexLineBytes)), '\0');
    bytes.resize(file.readAt(at, bytes.data(), bytes.size()));
    if (bytes.empty()) return;
    foundation::LineWriter line(out());
    line.text(addedLinePrefix).text(fillerWords);
    writeHex64(line, at);
    line.text(": ");
    writeHexBytes(line, bytes);
    line.endLine();
  }
}

}  // namespace

void writeSource(wad::WadFile& file) {
  file.open();
  identify::ContextClassifier classifier(identify::DirectoryContext::read(file));
  printDumpHeader(out(), file.path());
  foundation::LineWriter(out()).text(sourceMarkLine).endLine();

  Reached reached;
  MemoryRendering memory;
  wad::WadHeader header;
  if (!header.read(file)) {
    noteHeaderCut(out(), file);
  } else {
    reached.add(0, wad::WadHeader::diskSize);
    header.print(out(), DumpLevel::Full);
    carryNameField(header.name.view(), {header.identification.data(), header.identification.size()},
                   identificationWords);
    walkDirectory(out(), file, header, [&](std::uint32_t index, std::uint64_t position, const wad::DirEntry& entry) {
      reached.add(position, wad::DirEntry::diskSize);
      entry.print(out(), DumpLevel::Full);
      carryNameField(entry.name.view(), {entry.nameField.data(), entry.nameField.size()}, nameFieldWords);
      reached.add(entry.diskStart, file.bytesInside(entry.diskStart, entry.diskLength));
      writeRendering(memory, classifier.classify(file, entry, index), file, entry);
    });
  }
  foundation::writeLines(out(), "\n");
  for (const auto& [start, end] : reached.gaps(file.size())) writeFiller(file, start, end);
  foundation::LineWriter line(out());
  line.text(closingLinePrefix);
  writeHex64(line, file.size());
  line.text(closingLineSuffix).endLine();
  file.close();
}

}  // namespace lumpwright::driver
