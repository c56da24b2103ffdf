#include "support/run_dump.hpp"

#include <gtest/gtest.h>

#include "driver/zadaruv.hpp"
#include "identify/context.hpp"
#include "support/capture_output.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {

std::string dumpToString(const Bytes& wad, wad::DumpLevel level, std::string_view filter) {
  const std::string path = writeTempFile(wad);
  return captureOutput([&] {
    wad::WadFile file{foundation::String(path)};
    driver::dumpWad(file, level, foundation::String(filter));
  });
}

std::string dumpIdentifiedToString(const Bytes& wad, wad::DumpLevel level, std::string_view filter) {
  const std::string path = writeTempFile(wad);
  return captureOutput([&] {
    wad::WadFile file{foundation::String(path)};
    file.open();
    auto context = identify::DirectoryContext::read(file);
    driver::dumpWad(file, level, foundation::String(filter), &context);
  });
}

std::string formatEntry(wad::Formatter formatter, const Bytes& fileBytes, std::uint32_t diskStart,
                        std::uint32_t diskLength, std::string_view name) {
  const std::string path = writeTempFile(fileBytes);
  wad::WadFile file{foundation::String(path)};
  file.open();
  wad::DirEntry entry;
  entry.diskStart = diskStart;
  entry.diskLength = diskLength;
  entry.name = foundation::String(name);
  std::string text = captureOutput([&] { formatter(file, entry, wad::DumpLevel::Full); });
  return text;
}

std::string formatLump(wad::Formatter formatter, const Bytes& lump, std::string_view name) {
  const Bytes fileBytes = ByteWriter().repeat(0, 12).raw(lump);
  return formatEntry(formatter, fileBytes, 12, static_cast<std::uint32_t>(lump.size()), name);
}

std::string afterDumpHeader(const std::string& dump) {
  std::size_t position = 0;
  for (int line = 0; line < 12 && position != std::string::npos; ++line) {
    position = dump.find('\n', position);
    if (position != std::string::npos) ++position;
  }
  return position == std::string::npos ? std::string() : dump.substr(position);
}

}  // namespace lumpwright::testing
