#include "driver/write_source.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/dump_wad.hpp"
#include "driver/folder_form.hpp"
#include "driver/memory_rendering.hpp"
#include "driver/reached.hpp"
#include "driver/source_text.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/output.hpp"
#include "identify/classifier.hpp"
#include "identify/formats.hpp"
#include "identify/image_kind.hpp"
#include "wad/directory.hpp"
#include "wad/hex_line.hpp"
#include "wad/lump_view.hpp"

namespace lumpwright::driver {

namespace {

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
void carryNameField(foundation::Output& output, std::string_view shownName, std::string_view field,
                    std::string_view words) {
  if (nameReadsBack(shownName, field)) return;
  foundation::LineWriter line(output);
  line.text(addedLinePrefix).text(words);
  line.text(hexBytesText(field));
  line.endLine();
}

// The lines of a view as the dump has them, but for a line that the builder
// would take for the start of an entry or of the tail (a text lump may hold
// any line): it is marked so that the view ends where its count says.
void writeView(foundation::Output& output, std::string_view text) {
  const auto lines = linesOf(text);
  if (std::none_of(lines.begin(), lines.end(), endsRendering)) return foundation::writeLines(output, text);
  for (const std::string_view line : lines) {
    foundation::LineWriter writer(output);
    if (endsRendering(line))
      writer.text(addedLinePrefix).text(viewLineWords).text(line).text(viewLineEnd);
    else
      writer.text(line);
    writer.endLine();
  }
}

// The rendering that reads back into the lump's bytes: the dump's, or the
// dump's with the lines its format adds; none when neither does. Where its
// format knows from the bytes (`known`), the text is not read back, but for
// `checked`, which reads it back to confirm.
std::optional<std::string> exactRendering(const identify::Format& format, bool stops, wad::Exactness known,
                                          const std::string& text, const std::string& bytes, bool checked) {
  const std::span<const std::uint8_t> lump(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (known == wad::Exactness::AsDumped && !checked) return text;
  if (known == wad::Exactness::WithSourceLines && !checked) return format.sourceText(text, lump);
  std::optional<std::string> exact;
  if (readsBack(text, bytes)) {
    exact = text;
  } else if (!stops && format.sourceText != nullptr) {
    std::string amended = format.sourceText(text, lump);
    if (!amended.empty() && readsBack(amended, bytes)) exact = std::move(amended);
  }
  const bool agrees =
      known == wad::Exactness::Unknown || (exact && (*exact == text) == (known == wad::Exactness::AsDumped));
  if (!agrees) throw std::logic_error("a format says its rendering reads back, and it does not");
  return exact;
}

void writeRendering(foundation::Output& output, MemoryRendering& memory, const identify::Rendering& identified,
                    wad::WadFile& file, const wad::DirEntry& entry, FolderWriter* folder,
                    const identify::FolderFile& folderFile, bool checked) {
  const identify::Format& format = identify::formatOf(identified.kind);
  const std::string bytes = lumpBytes(file, entry);
  const std::span<const std::uint8_t> lump(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // The folder form writes the lump as a file, with its rendering after the
  // reference only where the file does not give its layout.
  std::optional<PreparedFile> held;
  if (folder != nullptr && bytes.size() == entry.diskLength) {
    held = folder->prepare(folderFile, lump);
    if (held && !held->layoutFollows) return folder->write(std::move(*held), entry.name.view(), output);
  }
  const bool stops = format.stopsTheDump != nullptr && format.stopsTheDump(wad::LumpView(file, entry));
  const identify::Rendering rendering = stops ? identify::Rendering::Nothing : identified;
  const wad::Exactness known = !stops && bytes.size() == entry.diskLength && format.exactness != nullptr
                                   ? format.exactness(lump)
                                   : wad::Exactness::Unknown;
  // A rendering known to read back as dumped is written as the dump writes it,
  // unless it may need more memory than there is: that one is rendered apart,
  // so that its bytes can be carried when it runs out.
  if (known == wad::Exactness::AsDumped && !checked && !format.rendersApart) {
    if (held) folder->write(std::move(*held), entry.name.view(), output);
    return render(output, rendering, file, entry);
  }
  const std::string& text = memory.of(rendering, file, entry);
  const std::optional<std::string> exact =
      exactRendering(format, stops, memory.whole() ? known : wad::Exactness::Unknown, text, bytes, checked);
  if (exact && held) folder->write(std::move(*held), entry.name.view(), output);
  if (exact) return foundation::writeLines(output, *exact);
  // The rendering stays as a view, and the bytes follow it.
  {
    foundation::LineWriter line(output);
    line.text(addedLinePrefix).text(carriedWords);
    line.hex(static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n')), 0);
    line.text(carriedWordsEnd).endLine();
  }
  writeView(output, text);
  foundation::LineWriter writer(output);
  wad::writeHexLines(writer, 0, lump);
}

void writeFiller(foundation::Output& output, wad::WadFile& file, std::uint64_t start, std::uint64_t end) {
  std::string bytes;
  for (std::uint64_t at = start; at < end; at += bytes.size()) {
    bytes.assign(static_cast<std::size_t>(std::min<std::uint64_t>(end - at, wad::hexLineBytes)), '\0');
    bytes.resize(file.readAt(at, bytes.data(), bytes.size()));
    if (bytes.empty()) return;
    foundation::LineWriter line(output);
    line.text(addedLinePrefix).text(fillerWords);
    writeHex64(line, at);
    line.text(": ");
    line.text(hexBytesText(bytes));
    line.endLine();
  }
}

}  // namespace

void writeSource(wad::WadFile& file, foundation::Output& output, const SourceOptions& options) {
  FolderWriter* const folder = options.folder;
  file.open();
  identify::ContextClassifier classifier(identify::DirectoryContext::read(file));
  printDumpHeader(output, file.path());
  foundation::LineWriter(output).text(sourceMarkLine).endLine();

  Reached reached;
  MemoryRendering memory;
  wad::WadHeader header;
  if (!header.read(file)) {
    noteHeaderCut(output, file);
  } else {
    reached.add(0, wad::WadHeader::diskSize);
    header.print(output, DumpLevel::Full);
    carryNameField(output, header.name.view(), {header.identification.data(), header.identification.size()},
                   identificationWords);
    walkDirectory(output, file, header, [&](std::uint32_t index, std::uint64_t position, const wad::DirEntry& entry) {
      if (options.progress) options.progress(index, header.entryCount, entry.name.view());
      reached.add(position, wad::DirEntry::diskSize);
      entry.print(output, DumpLevel::Full);
      carryNameField(output, entry.name.view(), {entry.nameField.data(), entry.nameField.size()}, nameFieldWords);
      reached.add(entry.diskStart, file.bytesInside(entry.diskStart, entry.diskLength));
      const identify::Rendering rendering = classifier.classify(file, entry, index);
      identify::FolderFile folderFile;
      if (folder != nullptr) {
        folderFile = identify::folderFileOf(rendering.kind,
                                            identify::imageKindOf(rendering, entry, classifier.context().entry(index)));
      }
      writeRendering(output, memory, rendering, file, entry, folder, folderFile, options.checked);
    });
  }
  foundation::writeLines(output, "\n");
  for (const auto& [start, end] : reached.gaps(file.size())) writeFiller(output, file, start, end);
  foundation::LineWriter line(output);
  line.text(closingLinePrefix);
  writeHex64(line, file.size());
  line.text(closingLineSuffix).endLine();
  file.close();
}

}  // namespace lumpwright::driver
