// Every palette, colour map, picture, patch-name table and texture table of the
// installed freedoom WADs renders whole, and agrees with a decoding made here.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "catalogue/resource_type.hpp"
#include "driver/dump_wad.hpp"
#include "identify/catalogue_rendering.hpp"
#include "support/capture_output.hpp"
#include "support/run_binary.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {
namespace {

using catalogue::ResourceType;

// Low byte first: 0x34 0x12 reads as 0x1234. The shift binds tighter than the |, and at() throws
// on a place past the end, so a wrong offset fails the test.
std::uint32_t le16At(const Bytes& bytes, std::uint64_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }
std::uint32_t le32At(const Bytes& bytes, std::uint64_t at) { return le16At(bytes, at) | le16At(bytes, at + 2) << 16; }

std::size_t lineCount(const std::string& text) { return countOf(text, "\n"); }

struct PictureFacts {
  std::size_t lines = 0;
  std::uint64_t pixelSum = 0;
};

// Lines and pixel total of a picture, decoded straight from the file's bytes.
PictureFacts decodePicture(const Bytes& file, std::uint32_t start) {
  const std::uint32_t width = le16At(file, start);
  PictureFacts facts;
  // Column offsets are shown eight to a line, rounded up: width 9 takes 2 lines, and width 0 still
  // takes one. The other five lines are there for any picture.
  facts.lines = 3 + 1 + (width == 0 ? 1 : (width + 7) / 8) + 1;
  for (std::uint32_t column = 0; column < width; ++column) {
    // Column offsets count from the start of the picture, not of the file.
    std::uint64_t at = static_cast<std::uint32_t>(start + le32At(file, start + 8 + 4 * column));
    std::size_t lines = 0;
    while (file.at(at) != 0xff) {
      const unsigned count = file.at(at + 1);
      // A post shows 16 pixels to a line, so 17 pixels take 2 lines, and an empty post still takes
      // one.
      lines += count == 0 ? 1 : (count + 15) / 16;
      for (unsigned i = 0; i < count; ++i) facts.pixelSum += file.at(at + 3 + i);
      // A post is its row, its count, one byte skipped, the pixels and one more byte skipped:
      // count + 4 bytes in all, with the pixels from the fourth byte on.
      at += count + 4;
    }
    // A column without posts still has a line of its own.
    facts.lines += lines == 0 ? 1 : lines;
  }
  return facts;
}

// The sum of the pixel values a picture's rendering shows from column 24 on.
std::uint64_t shownPixelSum(const std::string& text) {
  // The heading is 27 characters long with its newline, so the sum starts at the first column's
  // line and leaves out the header and the offsets.
  std::istringstream lines(text.substr(text.find("// Column Row Count Pixels\n") + 27));
  std::uint64_t sum = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() <= 24) continue;
    std::istringstream values(line.substr(24));
    for (unsigned value = 0; values >> std::hex >> value;) sum += value;
  }
  return sum;
}

class FreedoomGraphics : public ::testing::TestWithParam<std::string> {};

// Walks the WAD's directory on its own, reading the raw bytes, and sends each graphics lump
// through the driver. The expected counts come from those same bytes, so a mistake in the
// library's decoding cannot hide in both sides of a comparison.
TEST_P(FreedoomGraphics, EveryGraphicsLumpRendersWhole) {
  const std::string path = GetParam();
  std::ifstream stream(path, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  const std::uint32_t entries = le32At(file, 4);
  const std::uint32_t directory = le32At(file, 8);

  wad::WadFile wad{foundation::String(path)};
  wad.open();
  std::size_t pictures = 0;
  std::size_t tables = 0;
  for (std::uint32_t index = 0; index < entries; ++index) {
    // Directory entries are 16 bytes: start, length and an eight-byte name. The 16ull makes the
    // sum 64 bits wide.
    const std::uint64_t at = directory + 16ull * index;
    wad::DirEntry entry;
    entry.diskStart = le32At(file, at);
    entry.diskLength = le32At(file, at + 4);
    entry.name = foundation::String(reinterpret_cast<const char*>(file.data() + at + 8), 8);
    const ResourceType type = catalogue::lookupResourceType(entry.name);
    const bool graphics = type == ResourceType::Palettes || type == ResourceType::Colormaps ||
                          type == ResourceType::PictureLump || type == ResourceType::PatchNames ||
                          type == ResourceType::TextureLump;
    if (!graphics) continue;
    // Markers and empty placeholders hold no picture.
    if (type == ResourceType::PictureLump && entry.diskLength < 8) continue;

    SCOPED_TRACE(entry.name.text());
    // Rendered as the dump renders it: through the driver's choice for the type.
    const std::string text =
        captureOutput([&] { driver::render(foundation::out(), identify::catalogueRendering(type), wad, entry); });
    EXPECT_EQ(text.find("end of the file"), std::string::npos);
    EXPECT_EQ(text.find("the file ends inside"), std::string::npos);

    const std::uint32_t start = entry.diskStart;
    switch (type) {
      case ResourceType::Palettes:
        // A palette is 256 colours of 3 bytes. The division counts whole palettes only: 10752
        // bytes give 14.
        EXPECT_EQ(countOf(text, "palette "), entry.diskLength / 768);
        break;
      case ResourceType::Colormaps:
        EXPECT_EQ(countOf(text, "color map "), entry.diskLength / 256);
        break;
      case ResourceType::PictureLump: {
        ++pictures;
        const PictureFacts facts = decodePicture(file, start);
        EXPECT_EQ(lineCount(text), facts.lines);
        // The first line of each column opens this way and further lines of the column do not, so
        // the count is the picture's width.
        EXPECT_EQ(countOf(text, "\n   ("), le16At(file, start));
        EXPECT_EQ(shownPixelSum(text), facts.pixelSum);
        break;
      }
      case ResourceType::PatchNames: {
        ++tables;
        const std::uint32_t count = le32At(file, start);
        EXPECT_EQ(lineCount(text), 3 + count);
        const std::string last(reinterpret_cast<const char*>(file.data() + start + 4 + 8 * (count - 1)), 8);
        // Short names are padded with zero bytes, and c_str() cuts the copy at the first one. A
        // name of all eight characters stays whole, since the std::string adds its own terminator.
        EXPECT_NE(text.find(") " + std::string(last.c_str())), std::string::npos);
        break;
      }
      // The filter above lets five types through, so only texture tables arrive here.
      default: {
        ++tables;
        const std::uint32_t count = le32At(file, start);
        std::uint64_t descriptors = 0;
        // Skips the count and the table of offsets, then takes the definitions as lying one after
        // another, without following the offsets.
        std::uint64_t place = start + 4 + 4ull * count;
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint32_t patches = le16At(file, place + 20);
          descriptors += patches;
          // A definition is 22 bytes, with its patch count at byte 20, followed by 10 bytes for
          // each patch: two patches make 42.
          place += 22 + 10ull * patches;
        }
        EXPECT_TRUE(startsWith(text, "// " + std::to_string(count) + " texture entries\n"));
        EXPECT_EQ(countOf(text, "//  name foo"), count);
        EXPECT_EQ(countOf(text, "\n" + std::string(45, ' ')), descriptors);
        break;
      }
    }
  }
  // Without these a run that skipped every lump would pass.
  EXPECT_GT(pictures, 100u);
  EXPECT_GE(tables, 2u);
}

INSTANTIATE_TEST_SUITE_P(Installed, FreedoomGraphics, ::testing::ValuesIn(installedFreedoomWads()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return wadStem(param.param); });
// With no WAD installed the list of paths is empty, which googletest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FreedoomGraphics);

}  // namespace
}  // namespace lumpwright::testing
