/*
 * Exercises a bit set that grows on demand, mostly by comparing its text form with an expected
 * string. withMembers builds an array from single members and text turns an array back into a
 * string, so a test can state both sides as member lists. Size and bytes are checked separately,
 * because the text shows the members alone.
 */
#include "foundation/bit_array.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumpwright::foundation {
namespace {

// The size is just a start: setRange grows the array for a member past it, so withMembers(0, {5})
// ends with 6 bits.
BitArray withMembers(std::uint32_t size, const std::vector<std::uint32_t>& members) {
  BitArray array(size);
  for (const std::uint32_t member : members) array.setRange(member, member);
  return array;
}

// toText() gives a temporary, so its view is copied into a string before that temporary ends.
std::string text(const BitArray& array) { return std::string(array.toText().view()); }

TEST(BitArray, EmptyArrayHasNoBlockAndNoMembers) {
  const BitArray empty(0);
  EXPECT_EQ(empty.bytes(), nullptr);
  EXPECT_EQ(empty.byteCount(), 0u);
  EXPECT_FALSE(empty.test(0));
  EXPECT_EQ(empty.firstSet(), -1);
  EXPECT_EQ(empty.lastSet(), -1);
  EXPECT_EQ(text(empty), "{}");

  const BitArray ten(10);
  EXPECT_EQ(ten.byteCount(), 2u);
  EXPECT_EQ(ten.bytes()[0] | ten.bytes()[1], 0);
  EXPECT_FALSE(ten.test(-1));
  EXPECT_FALSE(ten.test(10));
}

TEST(BitArray, SetRangeGrowsToTheRangeEnd) {
  struct Case {
    std::uint32_t from, to;
    std::uint32_t bits, bytes;
    const char* text;
  };
  // The bit count is to + 1 and the byte count is an eighth of that, rounded up: 5..70 gives 71
  // bits in 9 bytes. The reversed range 9..3 sets nothing but still grows the array to 4 bits.
  const Case cases[] = {
      {3, 5, 6, 1, "{3..5}"},
      {7, 8, 9, 2, "{7,8}"},
      {4, 4, 5, 1, "{4}"},
      {9, 3, 4, 1, "{}"},
      {5, 70, 71, 9, "{5..70}"},
      {16, 31, 32, 4, "{16..31}"},
      {0, 184999, 185000, 23125, "{0..184999}"},
  };
  for (const Case& c : cases) {
    BitArray array(0);
    array.setRange(c.from, c.to);
    EXPECT_EQ(array.bitCount(), c.bits) << c.text;
    EXPECT_EQ(array.byteCount(), c.bytes) << c.text;
    EXPECT_EQ(text(array), c.text);
    // Bits outside the range stay clear, the bits above the size included.
    EXPECT_FALSE(array.test(c.from - 1));
    if (c.bytes != 0) {
      // With 71 bits the last byte holds 71 - 64 = 7 of them, so a shift by 7 leaves the unused
      // top bit, which must be 0.
      EXPECT_EQ(array.bytes()[c.bytes - 1] >> (c.bits - 8 * (c.bytes - 1)), 0) << c.text;
    }
  }
}

TEST(BitArray, FirstAndLastMember) {
  const BitArray array = withMembers(100, {17, 18, 90});
  EXPECT_EQ(array.firstSet(), 17);
  EXPECT_EQ(array.lastSet(), 90);
  EXPECT_TRUE(array.test(90));
  EXPECT_FALSE(array.test(89));
}

TEST(BitArray, UniteGrowsToTheLargerSize) {
  BitArray small = withMembers(2, {1});
  small.unite(withMembers(10, {9}));
  EXPECT_EQ(text(small), "{1,9}");
  EXPECT_EQ(small.bitCount(), 10u);
  EXPECT_EQ(small.byteCount(), 2u);
  // Uniting with a smaller array must not shrink this one.
  small.unite(BitArray(0));
  EXPECT_EQ(text(small), "{1,9}");
  EXPECT_EQ(small.bitCount(), 10u);
}

TEST(BitArray, EqualityAndHashFollowTheMembersNotTheSize) {
  struct Case {
    BitArray a, b;
    bool equal;
  };
  const Case cases[] = {
      {withMembers(4, {3}), withMembers(40, {3}), true},      {BitArray(0), BitArray(16), true},
      {withMembers(9, {8}), withMembers(200, {8}), true},     {withMembers(8, {3}), withMembers(8, {4}), false},
      {withMembers(4, {3}), withMembers(40, {3, 39}), false}, {withMembers(0, {}), withMembers(30, {29}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << text(c.a) << " " << text(c.b);
    EXPECT_EQ(c.b == c.a, c.equal) << text(c.a) << " " << text(c.b);
    // Unequal sets may share a hash, so hashes are compared for equal pairs alone.
    if (c.equal) {
      EXPECT_EQ(c.a.hash(), c.b.hash()) << text(c.a);
    }
  }
}

TEST(BitArray, TextWritesRunsOfThreeOrMoreAsRanges) {
  struct Case {
    std::vector<std::uint32_t> members;
    const char* text;
  };
  const Case cases[] = {
      {{5}, "{5}"},
      {{0, 1, 2, 3}, "{0..3}"},
      {{1, 2, 5, 6, 7, 9}, "{1,2,5..7,9}"},
      {{10, 11}, "{10,11}"},
      {{0, 1, 2, 4, 5, 7}, "{0..2,4,5,7}"},
      {{63, 64, 65, 1000}, "{63..65,1000}"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(withMembers(0, c.members)), c.text);
}

TEST(BitArray, CopiesOwnTheirBytes) {
  BitArray original = withMembers(16, {2});
  BitArray copy = original;
  // Members 2 and 5 share a byte, so a copy that shared its block would change the original's
  // text.
  copy.setRange(5, 5);
  EXPECT_EQ(text(original), "{2}");
  EXPECT_EQ(text(copy), "{2,5}");
  original = copy;
  EXPECT_EQ(text(original), "{2,5}");
}

}  // namespace
}  // namespace lumpwright::foundation
