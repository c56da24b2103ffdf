#include "wad/record_layout.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/capture_output.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

using wad::Align;
using wad::Shown;

// A record of every kind of field: a signed decimal with its period, a byte, an
// unsigned 32-bit value, a name right-aligned and one left-aligned. The first
// title line of `count` runs on to the left over the blank titles before it.
constexpr wad::RecordLayout<5> sampleLayout{
    .size = 16,
    .index = {.before = "  (", .title = "//  rec\n// num"},
    .fields = {{
        {.name = "angle", .offset = 0, .isSigned = true, .shown = Shown::Decimal, .after = ".", .title = "angle"},
        {.name = "flag", .offset = 2, .size = 1, .width = 2, .title = "f"},
        {.name = "count", .offset = 3, .size = 4, .width = 8, .before = "  ", .title = "the big count\nvalue"},
        {.name = "left", .offset = 7, .size = 4, .shown = Shown::Name, .width = 4, .title = "name"},
        {.name = "right",
         .offset = 11,
         .size = 5,
         .shown = Shown::Name,
         .width = 6,
         .align = Align::Left,
         .title = "other\nname"},
    }},
};
static_assert(sampleLayout.fillsRecord());

TEST(RecordLayout, HeadingAndRowFollowTheFields) {
  EXPECT_EQ(wad::composeHeading(sampleLayout),
            "//  rec       the big count      other\n"
            "// num   angle  f     value name name\n");
  const Bytes record = ByteWriter()
                           .le16(-90)
                           .u8(0xa)
                           .le32(0x12345678)
                           .name("AB", 4)
                           .name(
                               "\x1b"
                               "CD",
                               5);
  const std::string row = captureOutput([&] {
    foundation::LineWriter line(foundation::out());
    wad::writeRow<sampleLayout>(line, 0x1f, record);
  });
  EXPECT_EQ(row, "  (  1f)  -90.  a  12345678   AB \\x1bCD\n");
}

TEST(RecordLayout, ARowReadsBackIntoItsRecordAlsoWhenNamesAreEmpty) {
  // An empty name leaves its column blank, so these rows have fewer words than
  // fields. Blanks at the end of a row may be gone, as an editor may strip them.
  struct Case {
    std::string left;
    std::string right;
  };
  const Case cases[] = {{"AB", "CD"}, {"", "CD"}, {"AB", ""}, {"", ""}};
  for (const Case& c : cases) {
    const Bytes record = ByteWriter().le16(-90).u8(0xa).le32(7).name(c.left, 4).name(c.right, 5);
    std::string row = captureOutput([&] {
      foundation::LineWriter line(foundation::out());
      wad::writeRow<sampleLayout>(line, 3, record);
    });
    row.pop_back();
    for (const std::string& line : {row, row.substr(0, row.find_last_not_of(' ') + 1)}) {
      std::string bytes;
      EXPECT_EQ(wad::readRow(wad::viewOf(sampleLayout), line, bytes), "") << line;
      EXPECT_TRUE(Bytes(bytes.begin(), bytes.end()) == record) << line;
    }
  }
  // Blank columns stand only for names.
  std::string bytes;
  EXPECT_EQ(wad::readRow(wad::viewOf(sampleLayout), "  (   3)  -90.            XY ZW", bytes), "malformed number 'XY'");
}

TEST(RecordLayout, NumbersDecodeByTheirSizeAndSign) {
  const Bytes bytes = ByteWriter().u8(0xff).le16(0x8001).le32(0xfffffffe);
  struct Case {
    wad::Field field;
    std::int64_t expected;
  };
  const Case cases[] = {
      {{.name = "n", .offset = 0, .size = 1}, 0xff},
      {{.name = "n", .offset = 0, .size = 1, .isSigned = true}, -1},
      {{.name = "n", .offset = 1, .size = 2}, 0x8001},
      {{.name = "n", .offset = 1, .size = 2, .isSigned = true}, -0x7fff},
      {{.name = "n", .offset = 3, .size = 4}, 0xfffffffe},
      {{.name = "n", .offset = 3, .size = 4, .isSigned = true}, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(wad::decodeNumber(c.field, bytes), c.expected) << int{c.field.offset};
}

}  // namespace
}  // namespace lumpwright::testing
