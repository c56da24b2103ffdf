#include "foundation/output.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/sized_array.hpp"
#include "support/capture_output.hpp"

namespace lumpwright::foundation {
namespace {

using lumpwright::testing::captureOutput;

std::string printed(const char* format, auto value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

TEST(Output, NumbersMatchTheirPrintfConversions) {
  for (const std::uint32_t value : {0u, 1u, 0xau, 0xffu, 0x1234u, 0xfffeu, 0x10000u, 0x7fffffffu, 0xffffffffu}) {
    EXPECT_EQ(captureOutput([&] { out().hex(value, 4); }), printed("%4x", value));
    EXPECT_EQ(captureOutput([&] { out().hex(value, 8); }), printed("%8x", value));
    EXPECT_EQ(captureOutput([&] { out().hex(value, 0); }), printed("%x", value));
    EXPECT_EQ(captureOutput([&] { out().hexZeroPadded(value, 6); }), printed("%06x", value));
    if (value < 256) {
      EXPECT_EQ(captureOutput([&] { out().hexByte(static_cast<std::uint8_t>(value)); }), printed("%02x", value));
    }
  }
  for (const long long value : {0LL, 7LL, 10LL, 99LL, -90LL, 100LL, 270LL, 12345LL, -32768LL, 2147483647LL,
                                -2147483648LL, LLONG_MAX, LLONG_MIN}) {
    EXPECT_EQ(captureOutput([&] { out().decimal(value, 3); }), printed("%3lld", value));
    EXPECT_EQ(captureOutput([&] { out().decimal(value); }), printed("%lld", value));
  }
  // The digit count changes at each power of ten.
  for (long long power = 1; power <= LLONG_MAX / 10; power *= 10) {
    for (const long long value : {power - 1, power, -power, 10 * power - 1}) {
      EXPECT_EQ(captureOutput([&] { out().decimal(value); }), printed("%lld", value));
    }
  }
}

TEST(Output, TextsArePaddedOnTheRequestedSide) {
  EXPECT_EQ(captureOutput([] { out().leftAligned("THINGS", 12); }), "THINGS      ");
  EXPECT_EQ(captureOutput([] { out().rightAligned("WALL1", 8); }), "   WALL1");
  EXPECT_EQ(captureOutput([] { out().rightAligned("TOOLONGNAME", 8); }), "TOOLONGNAME");
  EXPECT_EQ(captureOutput([] { out().blanks(0); }), "");
}

TEST(Output, KeepsOrderAcrossBlocksLargerThanItsBuffer) {
  const std::string big(1 << 20, 'x');
  const std::string text = captureOutput([&] {
    out().text("a");
    out().text(big);
    out().character('b');
    char* place = out().reserve(3);
    place[0] = 'c';
    place[1] = 'd';
    place[2] = 'e';
    out().commit(3);
  });
  EXPECT_EQ(text, "a" + big + "bcde");
}

TEST(Output, LineByLineSendsEachLineAsItEndsAndSearchesEachByteOnce) {
  std::vector<std::string> blocks;
  out().redirect([&](std::string_view block) { blocks.emplace_back(block); }, true);
  const std::uint64_t searchedBefore = out().bytesSearchedForLineEnds();
  // One long line in one-byte pieces, as escapes and UTF-8 characters come.
  constexpr std::size_t lineLength = 100000;
  for (std::size_t i = 0; i < lineLength; ++i) out().text("x");
  out().text("\nnext");
  const std::uint64_t searched = out().bytesSearchedForLineEnds() - searchedBefore;
  out().text(" line\n");
  out().redirect(nullptr);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], std::string(lineLength, 'x') + "\nnext");
  EXPECT_EQ(blocks[1], " line\n");
  EXPECT_LE(searched, lineLength + 5);
}

}  // namespace
}  // namespace lumpwright::foundation
