/*
 * Writes to the shared output object in small, huge and reserved pieces and checks that the bytes
 * come out in call order, and that line-by-line mode hands over blocks at line ends without
 * searching held text again.
 */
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

TEST(Output, KeepsOrderAcrossBlocksLargerThanItsBuffer) {
  const std::string big(1 << 20, 'x');
  const std::string text = captureOutput([&] {
    out().text("a");
    out().text(big);
    out().text("b");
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
  // Read before " line\n" is written, so the bound is 100000 + 5 for "\nnext"; searching the whole
  // held line again at each one-byte piece would count about five billion.
  const std::uint64_t searched = out().bytesSearchedForLineEnds() - searchedBefore;
  out().text(" line\n");
  out().redirect(nullptr);
  ASSERT_EQ(blocks.size(), 2u);
  // The text after the line end goes out in the same block.
  EXPECT_EQ(blocks[0], std::string(lineLength, 'x') + "\nnext");
  EXPECT_EQ(blocks[1], " line\n");
  EXPECT_LE(searched, lineLength + 5);
}

}  // namespace
}  // namespace lumpwright::foundation
