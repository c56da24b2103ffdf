#include "wad/directory.hpp"

#include <algorithm>
#include <utility>

#include "foundation/bytes.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"

namespace lumpwright::wad {

using foundation::readLe32;

void WadHeader::decode(std::span<const std::uint8_t, diskSize> bytes) {
  std::copy_n(bytes.begin(), identification.size(), identification.begin());
  entryCount = readLe32(bytes, 4);
  directoryStart = readLe32(bytes, 8);
  name = foundation::String(identification.data(), static_cast<std::ptrdiff_t>(identification.size()));
}

bool WadHeader::read(WadFile& file) {
  std::array<std::uint8_t, diskSize> bytes{};
  const bool whole = file.readAt(0, bytes.data(), bytes.size()) == bytes.size();
  decode(bytes);
  return whole;
}

void WadHeader::print(DumpLevel level) const {
  foundation::LineWriter line;
  line.leftAligned(foundation::EscapedName(name.view()).view(), 12);
  if (level != DumpLevel::Brief) {
    line.text(" (number of dir entries = ").hex(entryCount, 0).text(", disk dir start = ").hex(directoryStart, 0);
    line.character(')');
  }
  line.endLine();
}

void DirEntry::decode(std::span<const std::uint8_t, diskSize> bytes) {
  diskStart = readLe32(bytes, 0);
  diskLength = readLe32(bytes, 4);
  std::copy_n(bytes.begin() + 8, nameField.size(), nameField.begin());
  name = foundation::String(nameField.data(), static_cast<std::ptrdiff_t>(nameField.size()));
}

bool DirEntry::read(WadFile& file, std::uint64_t position) {
  std::array<std::uint8_t, diskSize> bytes{};
  const bool whole = file.readAt(position, bytes.data(), bytes.size()) == bytes.size();
  decode(bytes);
  return whole;
}

void DirEntry::print(DumpLevel level) const {
  // One line of at most 12 + 16 + 8 + 17 + 8 + 2 characters, or 32 for the
  // name when each of its bytes is escaped.
  const foundation::EscapedName shown(name.view());
  foundation::LineWriter line;
  line.leftAligned(shown.view(), 12);
  if (level != DumpLevel::Brief) {
    line.text(" (disk start = ").hex(diskStart, 0).text(", disk length = ").hex(diskLength, 0).character(')');
  }
  line.endLine();
}

std::vector<DirEntry> readDirectory(WadFile& file) {
  WadHeader header;
  if (!header.read(file)) return {};
  std::vector<DirEntry> entries;
  for (std::uint32_t index = 0; index < header.entryCount; ++index) {
    // Only entries that the file holds whole.
    const std::uint64_t position = header.directoryStart + std::uint64_t{DirEntry::diskSize} * index;
    if (file.bytesInside(position, DirEntry::diskSize) < DirEntry::diskSize) break;
    DirEntry entry;
    if (!entry.read(file, position)) break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace lumpwright::wad
