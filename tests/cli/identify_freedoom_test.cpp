// --identify on the installed freedoom WADs: nothing is left unknown,
// every picture is drawn pixel for pixel as a decoding made here reads it, and
// every map of freedoom2 is selectable with the lines of the full dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/run_dump.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

struct Entry {
  std::string name;
  std::uint32_t start;
  std::uint32_t length;
};

std::uint32_t le16At(const Bytes& bytes, std::uint64_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }
std::uint32_t le32At(const Bytes& bytes, std::uint64_t at) { return le16At(bytes, at) | le16At(bytes, at + 2) << 16; }

Bytes readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::vector<Entry> directoryOf(const Bytes& wad) {
  std::vector<Entry> entries;
  const std::uint32_t count = le32At(wad, 4);
  const std::uint32_t start = le32At(wad, 8);
  for (std::uint32_t index = 0; index < count; ++index) {
    const std::uint64_t at = start + 16 * std::uint64_t{index};
    std::string name(reinterpret_cast<const char*>(&wad.at(at + 8)), 8);
    entries.push_back({name.substr(0, name.find('\0')), le32At(wad, at), le32At(wad, at + 4)});
  }
  return entries;
}

// One column as a list of posts: the row start, then the pixels.
using Column = std::vector<std::vector<unsigned>>;

// The columns of a picture lump, decoded straight from its bytes; none when the
// lump is not a whole picture: a size from 1 to 4096, and the offsets, every
// post and every column's end byte inside the lump.
std::optional<std::vector<Column>> decodePicture(const Bytes& wad, const Entry& entry) {
  if (entry.length < 8 || std::uint64_t{entry.start} + entry.length > wad.size()) return std::nullopt;
  const auto inside = [&](std::uint64_t offset, std::uint64_t size) { return offset + size <= entry.length; };
  const std::uint32_t width = le16At(wad, entry.start);
  const std::uint32_t height = le16At(wad, entry.start + 2);
  if (width < 1 || width > 4096 || height < 1 || height > 4096 || !inside(8, 4 * std::uint64_t{width})) {
    return std::nullopt;
  }
  std::vector<Column> columns(width);
  for (std::uint32_t column = 0; column < width; ++column) {
    std::uint64_t offset = le32At(wad, entry.start + 8 + 4 * column);
    for (;;) {
      if (!inside(offset, 1)) return std::nullopt;
      const unsigned rowStart = wad[entry.start + offset];
      if (rowStart == 0xff) break;
      if (!inside(offset, 2)) return std::nullopt;
      const unsigned count = wad[entry.start + offset + 1];
      if (!inside(offset, count + 4u)) return std::nullopt;
      std::vector<unsigned> post = {rowStart};
      for (unsigned pixel = 0; pixel < count; ++pixel) post.push_back(wad[entry.start + offset + 3 + pixel]);
      columns[column].push_back(post);
      offset += count + 4;
    }
  }
  return columns;
}

// The columns that a picture rendering shows; none when the text is no picture.
std::optional<std::vector<Column>> shownColumns(const std::string& rendering) {
  const std::string heading = "// Column Row Count Pixels\n";
  if (!rendering.starts_with("//                left  right\n")) return std::nullopt;
  const std::size_t start = rendering.find(heading);
  if (start == std::string::npos) return std::nullopt;
  // The values of each column, in order, across its lines.
  std::vector<std::vector<unsigned>> values;
  std::istringstream lines(rendering.substr(start + heading.size()));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("   (")) {
      values.emplace_back();
      line = line.substr(9);
    }
    if (values.empty()) return std::nullopt;
    std::istringstream numbers(line);
    for (unsigned value = 0; numbers >> std::hex >> value;) values.back().push_back(value);
  }
  std::vector<Column> columns;
  for (const auto& column : values) {
    columns.emplace_back();
    if (column == std::vector<unsigned>{0}) continue;
    for (std::size_t at = 0; at + 1 < column.size();) {
      const unsigned count = column[at + 1];
      if (at + 2 + count > column.size()) return std::nullopt;
      std::vector<unsigned> post = {column[at]};
      post.insert(post.end(), column.begin() + static_cast<std::ptrdiff_t>(at + 2),
                  column.begin() + static_cast<std::ptrdiff_t>(at + 2 + count));
      columns.back().push_back(post);
      at += 2 + count;
    }
  }
  return columns;
}

std::string listingLine(const Entry& entry) {
  std::ostringstream line;
  line << entry.name << std::string(entry.name.size() < 12 ? 12 - entry.name.size() : 0, ' ')
       << " (disk start = " << std::hex << entry.start << ", disk length = " << entry.length << ")\n";
  return line.str();
}

// The text after each entry's listing line up to the next one's.
std::vector<std::string> renderingsOf(const std::string& dump, const std::vector<Entry>& entries) {
  std::vector<std::size_t> starts;
  std::size_t from = 0;
  for (const auto& entry : entries) {
    const std::string line = listingLine(entry);
    const std::size_t at = dump.find(line, from);
    if (at == std::string::npos) return {};
    starts.push_back(at + line.size());
    from = at + line.size();
  }
  std::vector<std::string> renderings;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::size_t end =
        index + 1 < entries.size() ? starts[index + 1] - listingLine(entries[index + 1]).size() : dump.size();
    renderings.push_back(dump.substr(starts[index], end - starts[index]));
  }
  return renderings;
}

class IdentifyFreedoom : public ::testing::TestWithParam<std::string> {};

TEST_P(IdentifyFreedoom, LeavesNothingUnknownAndDrawsEveryPicturePixelForPixel) {
  const Bytes wad = readBytes(GetParam());
  const std::vector<Entry> entries = directoryOf(wad);
  const RunResult run = runLumpwright({"-i", GetParam(), "full"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(countOf(run.out, "IS NOT KNOWN TO THIS PROGRAM"), 0u);

  const std::vector<std::string> renderings = renderingsOf(run.out, entries);
  ASSERT_EQ(renderings.size(), entries.size()) << "a listing line is missing";
  std::size_t pictures = 0;
  // Map lumps are tables, even where their bytes happen to read as a picture.
  const std::vector<std::string> mapLumps = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                             "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (std::find(mapLumps.begin(), mapLumps.end(), entries[index].name) != mapLumps.end()) continue;
    const auto decoded = decodePicture(wad, entries[index]);
    if (!decoded) continue;
    ++pictures;
    const auto shown = shownColumns(renderings[index]);
    ASSERT_TRUE(shown.has_value()) << entries[index].name << " is not drawn:\n" << renderings[index].substr(0, 300);
    EXPECT_EQ(*shown, *decoded) << entries[index].name;
  }
  // Sprites, wall patches and the other graphics: well over a thousand each.
  EXPECT_GT(pictures, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Installed, IdentifyFreedoom, ::testing::ValuesIn(installedFreedoomWads()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return wadStem(param.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(IdentifyFreedoom);

TEST(IdentifyFreedoom2, EveryMapIsSelectableWithTheLinesOfTheFullDump) {
  const std::string path = "/usr/share/games/doom/freedoom2.wad";
  if (!std::ifstream(path)) GTEST_SKIP() << "the freedoom package is not installed";
  const std::string full = runLumpwright({"-i", path, "full"}).out;
  for (int number = 1; number <= 32; ++number) {
    const std::string name = (number < 10 ? "map0" : "map") + std::to_string(number);
    SCOPED_TRACE(name);
    const RunResult run = runLumpwright({"-i", path, name});
    ASSERT_EQ(run.status, 0);
    // The dump header, the map's lines, then the empty line that ends a run with a word.
    const std::string selected = afterDumpHeader(run.out);
    ASSERT_TRUE(endsWith(selected, "\n\n"));
    const std::string lines = selected.substr(0, selected.size() - 1);
    std::string upper = name;
    for (char& character : upper) character = static_cast<char>(std::toupper(character));
    EXPECT_TRUE(startsWith(lines, upper + "        (disk start = "));
    // Eleven entries: the marker and its ten lumps.
    EXPECT_EQ(countOf(lines, " (disk start = "), 11u);
    EXPECT_NE(full.find(lines), std::string::npos) << "not a piece of the full dump";
  }
}

}  // namespace
}  // namespace lumpwright::testing
