#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/output.hpp"
#include "foundation/string.hpp"
#include "wad/dump_level.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::wad {

// The 12-byte file header: identification, entry count, directory position.
struct WadHeader {
  static constexpr std::size_t diskSize = 12;

  std::array<char, 4> identification{};
  std::uint32_t entryCount = 0;
  std::uint32_t directoryStart = 0;
  foundation::String name;

  void decode(std::span<const std::uint8_t, diskSize> bytes);
  // The bytes that decode reads back into these fields.
  std::array<char, diskSize> encode() const;
  // Reads the header at the file's start; fields not read stay zero. Returns
  // whether all 12 bytes were there.
  bool read(WadFile& file);
  // The listing line: the name alone (brief), or with count and position.
  void print(foundation::Output& output, wad::DumpLevel level) const;
};

// One 16-byte directory entry: lump position, length and name.
struct DirEntry {
  static constexpr std::size_t diskSize = 16;
  // Where a record holds its name field, after the position and the length.
  static constexpr std::size_t nameOffset = 8;

  // The name field of a record read whole, up to its first NUL.
  static std::string_view nameIn(const std::uint8_t* record) {
    const auto* name = reinterpret_cast<const char*>(record + nameOffset);
    return {name, static_cast<std::size_t>(std::find(name, name + (diskSize - nameOffset), '\0') - name)};
  }

  std::uint32_t diskStart = 0;
  std::uint32_t diskLength = 0;
  std::array<char, 8> nameField{};
  foundation::String name;

  void decode(std::span<const std::uint8_t, diskSize> bytes);
  // Appends the bytes that decode reads back into these fields.
  void encode(std::string& directory) const;
  // Reads the entry at `position`; returns whether all 16 bytes were there.
  bool read(WadFile& file, std::uint64_t position);
  void print(foundation::Output& output, wad::DumpLevel level) const;
};

// Calls `visit(index, position, entry)` for the header's entries in directory
// order, as far as the file holds them whole; returns how many it visited.
// `visit` may take the entry it is given.
template <typename Visit>
std::uint32_t forEachEntry(WadFile& file, const WadHeader& header, Visit visit) {
  for (std::uint32_t index = 0; index < header.entryCount; ++index) {
    const std::uint64_t position = header.directoryStart + std::uint64_t{DirEntry::diskSize} * index;
    DirEntry entry;
    if (!entry.read(file, position)) return index;
    visit(index, position, entry);
  }
  return header.entryCount;
}

// The directory entries that the file holds whole, in directory order and at
// most as many as the header counts; none when the header is cut.
std::vector<DirEntry> readDirectory(WadFile& file);

// The listing lines at the full level read back (--build), the name with its
// escapes undone and without the blanks that fill it to its column.
// "NAME (disk start = S, disk length = L)":
struct ListingLine {
  std::string name;
  std::uint32_t start = 0;
  std::uint32_t length = 0;
};
std::optional<ListingLine> readListingLine(std::string_view line);
// The listing line of an entry added by hand, "NAME (new)", whose position
// and length follow from where the builder lays it out: the name as above.
inline constexpr std::string_view newEntryWords = " (new)";
std::optional<std::string> readNewListingLine(std::string_view line);
// "PWAD (number of dir entries = N, disk dir start = D)":
struct HeaderLine {
  std::string identification;
  std::uint32_t entryCount = 0;
  std::uint32_t directoryStart = 0;
};
std::optional<HeaderLine> readHeaderLine(std::string_view line);

}  // namespace lumpwright::wad
