/*
 * Converts the WAD header and directory entries between their little-endian records, their fields
 * and the text lines of a listing. Reading fills a zeroed buffer and decodes it; readDirectory
 * first reads the header, then follows its position and count to collect entries. The print
 * methods and the line readers share the same words around the numbers, so a full line reads back
 * into its values, while a brief one lacks those words and is refused.
 */
#include "wad/directory.hpp"

#include <algorithm>
#include <utility>

#include "foundation/bytes.hpp"
#include "foundation/escape.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/number_text.hpp"

namespace lumpwright::wad {

using foundation::readLe32;

namespace {

// The words around the numbers of the listing lines.
constexpr std::string_view headerCount = " (number of dir entries = ";
// Used for printing and for reading back, so a changed word also changes which lines are accepted.
constexpr std::string_view headerStart = ", disk dir start = ";
constexpr std::string_view entryStart = " (disk start = ";
constexpr std::string_view entryLength = ", disk length = ";

}  // namespace

void WadHeader::decode(std::span<const std::uint8_t, diskSize> bytes) {
  std::copy_n(bytes.begin(), identification.size(), identification.begin());
  entryCount = readLe32(bytes, 4);
  directoryStart = readLe32(bytes, 8);
  // Derived from the identification for display; encode writes the identification, so a change to
  // the name alone is not stored.
  name = foundation::String(identification.data(), static_cast<std::ptrdiff_t>(identification.size()));
}

std::array<char, WadHeader::diskSize> WadHeader::encode() const {
  std::array<char, diskSize> bytes{};
  std::copy(identification.begin(), identification.end(), bytes.begin());
  foundation::writeLe(bytes.data() + 4, entryCount, 4);
  foundation::writeLe(bytes.data() + 8, directoryStart, 4);
  return bytes;
}

bool WadHeader::read(WadFile& file) {
  std::array<std::uint8_t, diskSize> bytes{};
  const bool whole = file.readAt(0, bytes.data(), bytes.size()) == bytes.size();
  // Decoded even after a short read, so a cut header still has fields to show; the result tells
  // the caller that it is cut.
  decode(bytes);
  return whole;
}

void WadHeader::print(foundation::Output& output, DumpLevel level) const {
  foundation::LineWriter line(output);
  // The blanks that fill the name to 12 columns are cut again by readFields.
  line.leftAligned(foundation::EscapedName(name.view()).view(), 12);
  if (level != DumpLevel::Brief) {
    line.text(headerCount).hex(entryCount, 0).text(headerStart).hex(directoryStart, 0);
    line.character(')');
  }
  line.endLine();
}

void DirEntry::decode(std::span<const std::uint8_t, diskSize> bytes) {
  diskStart = readLe32(bytes, 0);
  diskLength = readLe32(bytes, 4);
  // The eight raw bytes are kept beside the name because encode writes them back, including
  // whatever follows a NUL.
  std::copy_n(bytes.begin() + nameOffset, nameField.size(), nameField.begin());
  name = foundation::String(nameField.data(), static_cast<std::ptrdiff_t>(nameField.size()));
}

// The order must match the offsets in decode: position at 0, length at 4, name at 8. Each call
// adds 16 bytes, so entries must be encoded in directory order.
void DirEntry::encode(std::string& directory) const {
  foundation::appendLe(directory, diskStart, 4);
  foundation::appendLe(directory, diskLength, 4);
  directory.append(nameField.data(), nameField.size());
}

bool DirEntry::read(WadFile& file, std::uint64_t position) {
  std::array<std::uint8_t, diskSize> bytes{};
  const bool whole = file.readAt(position, bytes.data(), bytes.size()) == bytes.size();
  decode(bytes);
  return whole;
}

void DirEntry::print(foundation::Output& output, DumpLevel level) const {
  // One line of at most 12 + 16 + 8 + 17 + 8 + 2 characters, or 32 for the
  // name when each of its bytes is escaped.
  const foundation::EscapedName shown(name.view());
  foundation::LineWriter line(output);
  line.leftAligned(shown.view(), 12);
  if (level != DumpLevel::Brief) {
    line.text(entryStart).hex(diskStart, 0).text(entryLength).hex(diskLength, 0).character(')');
  }
  line.endLine();
}

std::vector<DirEntry> readDirectory(WadFile& file) {
  WadHeader header;
  if (!header.read(file)) return {};
  // No space is reserved from the header's count, which is not checked against the file and can be
  // as high as 4294967295.
  std::vector<DirEntry> entries;
  // Moving the entry out is fine, as forEachEntry makes a new one for each index.
  forEachEntry(file, header,
               [&entries](std::uint32_t, std::uint64_t, DirEntry& entry) { entries.push_back(std::move(entry)); });
  return entries;
}

namespace {

// A number of a listing line: 1 to 8 hex digits.
std::optional<std::uint32_t> readField(std::string_view text) {
  // Eight hex digits are the most that fit 32 bits, so the cast below loses nothing.
  if (text.size() > 8) return std::nullopt;
  const auto value = foundation::readHexNumber(text);
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// Splits "<name><first>A<second>B)" into its name and two numbers.
bool readFields(std::string_view line, std::string_view first, std::string_view second, std::string& name,
                std::uint32_t& a, std::uint32_t& b) {
  // The last match counts, so the same words earlier in the line stay part of the name.
  const std::size_t open = line.rfind(first);
  if (open == std::string_view::npos || line.empty() || line.back() != ')') return false;
  // For "MAP01        (disk start = c, disk length = 1a)" this is "c, disk length = 1a", which
  // gives 12 and 26. `first` ends in a blank and the line in ')', so the match ends before the
  // bracket and the length can't wrap.
  const std::string_view rest = line.substr(open + first.size(), line.size() - 1 - open - first.size());
  const std::size_t comma = rest.find(second);
  if (comma == std::string_view::npos) return false;
  const auto valueA = readField(rest.substr(0, comma));
  const auto valueB = readField(rest.substr(comma + second.size()));
  // The results are set only after both numbers are read, so a refused line leaves them untouched.
  if (!valueA || !valueB) return false;
  std::string_view shown = line.substr(0, open);
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  // Escapes are undone after the filling blanks are cut, so a blank that comes from an escape
  // stays in the name.
  name = foundation::unescape(shown);
  a = *valueA;
  b = *valueB;
  return true;
}

}  // namespace

std::optional<ListingLine> readListingLine(std::string_view line) {
  ListingLine listing;
  // Neither the length of the name nor the numbers are checked against a directory entry or a file
  // here; that is left to the caller.
  if (!readFields(line, entryStart, entryLength, listing.name, listing.start, listing.length)) return std::nullopt;
  return listing;
}

std::optional<std::string> readNewListingLine(std::string_view line) {
  // "MYLUMP (new)" gives "MYLUMP", with any number of blanks before the bracket.
  if (!line.ends_with(newEntryWords)) return std::nullopt;
  std::string_view shown = line.substr(0, line.size() - newEntryWords.size());
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  // The name is one word, as a listing line shows it: a line of a hex dump
  // whose characters happen to end in the same words is none.
  if (shown.empty() || shown.find(' ') != std::string_view::npos) return std::nullopt;
  return foundation::unescape(shown);
}

std::optional<HeaderLine> readHeaderLine(std::string_view line) {
  HeaderLine header;
  // The text before the count is taken as the identification whatever it says, so its four-byte
  // size is not ensured here.
  if (!readFields(line, headerCount, headerStart, header.identification, header.entryCount, header.directoryStart))
    return std::nullopt;
  return header;
}

}  // namespace lumpwright::wad
