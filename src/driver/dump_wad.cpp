#include "driver/dump_wad.hpp"

#include <memory>

#include "driver/credits.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "identify/formats.hpp"
#include "wad/directory.hpp"

namespace lumpwright::driver {

namespace {

using foundation::String;
using identify::Rendering;

}  // namespace

void noteHeaderCut(wad::WadFile& file) {
  // After a short read the file's size is where the reads found its end.
  foundation::LineWriter()
      .text(headerCutPrefix)
      .hex(static_cast<std::uint32_t>(file.bytesInside(0, wad::WadHeader::diskSize)), 0)
      .text(" of c bytes read")
      .endLine();
}

void noteDirectoryCut(std::uint32_t entriesRead, std::uint32_t entryCount) {
  foundation::LineWriter()
      .text(directoryCutPrefix)
      .hex(entriesRead, 0)
      .text(" of ")
      .hex(entryCount, 0)
      .text(" entries")
      .endLine();
}

void printDumpHeader(const String& path) {
  foundation::LineWriter line;
  line.text("//").endLine();
  line.text("// ").text(programTitle).endLine();
  line.text("// ").text(authorLine).endLine();
  line.text("// ").text(contactLine).endLine();
  line.text("//").endLine();
  line.text("// Lumpwright of DOOM WAD file ");
  foundation::writeEscapedWord(line, path.view());
  line.endLine().lines(
      "// Double-slashes '//' are comments to the end of the line.\n"
      "// Anything in parentheses '()' inclusive are comments.\n"
      "// Values are in hex by default.  Decimal values are numbers\n"
      "// followed by a period.\n"
      "//\n"
      "//\n");
}

void render(const Rendering& rendering, wad::WadFile& file, const wad::DirEntry& entry) {
  identify::formatOf(rendering.kind).render(file, entry, rendering);
}

DumpResult dumpWad(const String& path, const DumpOptions& options) {
  wad::WadFile file{path};
  return dumpWad(file, options);
}

DumpResult dumpWad(wad::WadFile& file, const DumpOptions& options) {
  std::unique_ptr<identify::Classifier> classifier;
  if (options.identify) {
    file.open();
    classifier = std::make_unique<identify::ContextClassifier>(identify::DirectoryContext::read(file));
  } else {
    classifier = std::make_unique<identify::CatalogueClassifier>();
  }
  const Selection& selection = options.selection;
  if (!selection.isEverything() && !classifier->knows(selection.name())) return DumpResult::UnknownName;

  file.open();
  printDumpHeader(file.path());

  wad::WadHeader header;
  if (!header.read(file)) {
    noteHeaderCut(file);
    file.close();
    return DumpResult::Written;
  }

  if (selection.isEverything()) header.print(options.level);

  walkDirectory(file, header, [&](std::uint32_t index, std::uint64_t, const wad::DirEntry& entry) {
    if (!classifier->selects(selection, index, entry)) return;
    entry.print(options.level);
    if (options.level == DumpLevel::Full) render(classifier->classify(file, entry, index), file, entry);
  });
  file.close();
  return DumpResult::Written;
}

}  // namespace lumpwright::driver
