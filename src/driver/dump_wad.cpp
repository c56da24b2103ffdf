/*
 * Dumps a WAD file as commented text: a fixed header block, the WAD header, then the directory
 * entries that the selection takes. `dumpWad` picks a classifier, has it judge the selection's
 * name, and only then writes anything. The walk passes each entry through `selects`, and at full
 * level hands the classifier's rendering to `render`, which dispatches to a format module by kind.
 * A file that ends too soon gets a note in the output and no exception: inside the header the dump
 * stops there, inside the directory the entries held whole are still shown.
 */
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

// Both numbers are hex, so a file of five bytes gives "5 of c bytes read", c being the twelve
// bytes of a WAD header.
void noteHeaderCut(foundation::Output& output, wad::WadFile& file) {
  // After a short read the file's size is where the reads found its end.
  foundation::LineWriter(output)
      .text(headerCutPrefix)
      .hex(static_cast<std::uint32_t>(file.bytesInside(0, wad::WadHeader::diskSize)), 0)
      .text(" of c bytes read")
      .endLine();
}

// Counts are hex here too: 16 entries read out of 32 give "10 of 20 entries".
void noteDirectoryCut(foundation::Output& output, std::uint32_t entriesRead, std::uint32_t entryCount) {
  foundation::LineWriter(output)
      .text(directoryCutPrefix)
      .hex(entriesRead, 0)
      .text(" of ")
      .hex(entryCount, 0)
      .text(" entries")
      .endLine();
}

void printDumpHeader(foundation::Output& output, const String& path) {
  foundation::LineWriter line(output);
  line.text("//").endLine();
  line.text("// ").text(programTitle).endLine();
  line.text("// ").text(authorLine).endLine();
  line.text("// ").text(contactLine).endLine();
  line.text("//").endLine();
  line.text("// Lumpwright of DOOM WAD file ");
  foundation::writeEscapedWord(line, path.view());
  // These six lines complete the twelve that `printDumpHeader` promises; six have been written
  // above.
  line.endLine().lines(
      "// Double-slashes '//' are comments to the end of the line.\n"
      "// Anything in parentheses '()' inclusive are comments.\n"
      "// Values are in hex by default.  Decimal values are numbers\n"
      "// followed by a period.\n"
      "//\n"
      "//\n");
}

void render(foundation::Output& output, const Rendering& rendering, wad::WadFile& file, const wad::DirEntry& entry) {
  identify::formatOf(rendering.kind).render(output, file, entry, rendering);
}

void dumpWad(const String& path, const DumpOptions& options) {
  wad::WadFile file{path};
  dumpWad(file, options);
}

void dumpWad(wad::WadFile& file, const DumpOptions& options) {
  std::unique_ptr<identify::Classifier> classifier;
  if (options.identify) {
    file.open();
    // The context is read from the file's directory, so the file has to be open by now; the `open`
    // further down then finds it open already.
    classifier = std::make_unique<identify::ContextClassifier>(identify::DirectoryContext::read(file));
  } else {
    classifier = std::make_unique<identify::CatalogueClassifier>();
  }
  const Selection& selection = options.selection;
  // Judged before `printDumpHeader`, so that a refused name leaves the output empty.
  if (!selection.isEverything() && !classifier->knows(selection.name()))
    throw foundation::UnknownSelection(selection.name());

  file.open();
  foundation::Output& output = foundation::out();
  printDumpHeader(output, file.path());

  wad::WadHeader header;
  if (!header.read(file)) {
    noteHeaderCut(output, file);
    file.close();
    return;
  }

  // With a name selected the WAD header is left out, and the dump goes straight from the comment
  // block to the matching entries.
  if (selection.isEverything()) header.print(foundation::out(), options.level);

  walkDirectory(output, file, header, [&](std::uint32_t index, std::uint64_t, const wad::DirEntry& entry) {
    // The selection comes first, so an entry that is not shown is never classified or rendered;
    // below full level no entry is classified at all.
    if (!classifier->selects(selection, index, entry)) return;
    entry.print(foundation::out(), options.level);
    if (options.level == DumpLevel::Full) render(output, classifier->classify(file, entry, index), file, entry);
  });
  file.close();
}

}  // namespace lumpwright::driver
