/*
 * Runs a whole dump or a single formatter on bytes held in memory and returns the printed text.
 * Both ways write the bytes to a temporary file first, because the code under test reads from a
 * path, and then capture the output. The directory entry for a single formatter is filled in by
 * hand.
 */
#include "support/run_dump.hpp"

#include <gtest/gtest.h>

#include "driver/dump_wad.hpp"
#include "support/capture_output.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {

namespace {

std::string dumpWith(const Bytes& wad, wad::DumpLevel level, const identify::Selection& selection, bool identify) {
  const std::string path = writeTempFile(wad);
  return captureOutput([&] {
    const driver::DumpOptions options{level, selection, identify};
    // An exception is caught here as a test failure, so the capture still ends normally.
    EXPECT_NO_THROW(driver::dumpWad(foundation::String(path), options)) << "the selection's name is not known";
  });
}

}  // namespace

std::string dumpToString(const Bytes& wad, wad::DumpLevel level, const identify::Selection& selection) {
  return dumpWith(wad, level, selection, false);
}

std::string dumpIdentifiedToString(const Bytes& wad, wad::DumpLevel level, const identify::Selection& selection) {
  return dumpWith(wad, level, selection, true);
}

std::string formatEntry(wad::Formatter formatter, const Bytes& fileBytes, std::uint32_t diskStart,
                        std::uint32_t diskLength, std::string_view name, const wad::Rendering& rendering) {
  const std::string path = writeTempFile(fileBytes);
  wad::WadFile file{foundation::String(path)};
  file.open();
  wad::DirEntry entry;
  entry.diskStart = diskStart;
  entry.diskLength = diskLength;
  entry.name = foundation::String(name);
  std::string text = captureOutput([&] { formatter(foundation::out(), file, entry, rendering); });
  return text;
}

std::string formatLump(wad::Formatter formatter, const Bytes& lump, std::string_view name,
                       const wad::Rendering& rendering) {
  // Twelve zero bytes take the header's place, so a 20-byte lump fills offsets 12 to 31.
  const Bytes fileBytes = ByteWriter().repeat(0, 12).raw(lump);
  return formatEntry(formatter, fileBytes, 12, static_cast<std::uint32_t>(lump.size()), name, rendering);
}

std::string afterDumpHeader(const std::string& dump) {
  std::size_t position = 0;
  // Each pass steps past one line end. Text with fewer than twelve gives an empty string, and so
  // does text that stops right after the twelfth.
  for (int line = 0; line < 12 && position != std::string::npos; ++line) {
    position = dump.find('\n', position);
    if (position != std::string::npos) ++position;
  }
  return position == std::string::npos ? std::string() : dump.substr(position);
}

}  // namespace lumpwright::testing
