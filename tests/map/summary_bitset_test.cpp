/*
 * Checks a set of numbers that is walked upwards with next and downwards with previous, first
 * against std::set under random changes, then against known answers. next may return the number it
 * starts from, while previous returns only numbers below its argument; both give none when nothing
 * is left. The tests call extendTo before they insert, since it makes the room.
 */
#include "map/summary_bitset.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>

namespace lumpwright::map {
namespace {

// The least member of `reference` from `from` on, or none.
std::uint32_t nextIn(const std::set<std::uint32_t>& reference, std::size_t from) {
  const auto found = reference.lower_bound(static_cast<std::uint32_t>(from));
  return found == reference.end() ? SummaryBitset::none : *found;
}

// The greatest member of `reference` below `below`, or none.
std::uint32_t previousIn(const std::set<std::uint32_t>& reference, std::size_t below) {
  // A plain cast would wrap a large bound, turning 2^32 + 5 into 5, so the bound is clamped first.
  const auto found = reference.lower_bound(static_cast<std::uint32_t>(std::min<std::size_t>(below, UINT32_MAX)));
  // Reaching begin means that no member lies below the bound, which also covers an empty set;
  // std::prev would not be valid there.
  return found == reference.begin() ? SummaryBitset::none : *std::prev(found);
}

// Members at the edges of the words (64 numbers) and of the summary words
// (4096), and scattered ones far apart, inserted and erased at random: every
// walk, up and down, agrees with an ordered set.
TEST(SummaryBitset, AgreesWithAnOrderedSetAcrossWordAndSummaryEdges) {
  constexpr std::uint32_t count = 3 * 4096 + 100;
  SummaryBitset bits;
  bits.extendTo(count);
  std::set<std::uint32_t> reference;
  std::mt19937 random(22);
  const std::uint32_t edges[] = {0, 1, 63, 64, 127, 4095, 4096, 4159, 8191, 8192, count - 1};
  for (int step = 0; step < 4000; ++step) {
    // Every third step picks an edge, because a draw from all 12388 numbers would seldom hit one
    // of the eleven.
    const std::uint32_t member = step % 3 == 0 ? edges[random() % std::size(edges)] : random() % count;
    if (random() % 3 == 0) {
      bits.erase(member);
      reference.erase(member);
    } else {
      bits.insert(member);
      reference.insert(member);
    }
    if (step % 97 != 0) continue;
    // The walk starts run up to count + 1, so positions just past the room are asked for too.
    for (std::size_t from = 0; from <= count + 1; from += 1 + random() % 300) {
      ASSERT_EQ(bits.next(from), nextIn(reference, from)) << "step " << step << " from " << from;
      ASSERT_EQ(bits.previous(from), previousIn(reference, from)) << "step " << step << " below " << from;
    }
    for (const std::uint32_t edge : edges) {
      // Asking below edge + 1 lets the edge itself be the answer.
      ASSERT_EQ(bits.previous(edge + std::size_t{1}), previousIn(reference, edge + std::size_t{1})) << edge;
    }
    for (const std::uint32_t edge : edges) ASSERT_EQ(bits.contains(edge), reference.count(edge) == 1) << edge;
  }
}

TEST(SummaryBitset, FillHoldsEveryNumberBelowTheCount) {
  for (const std::size_t count : {0u, 1u, 63u, 64u, 65u, 4096u, 4097u, 64u * 4096 + 1}) {
    SummaryBitset bits;
    bits.fill(count);
    std::size_t walked = 0;
    // The walk resumes at member + 1, as next(member) would return the same member forever.
    for (std::uint32_t member = bits.next(0); member != SummaryBitset::none; member = bits.next(member + 1)) {
      ASSERT_EQ(member, walked) << count;
      ++walked;
    }
    // The check in the loop catches a gap or an extra number early on; this one catches a walk
    // that stops short.
    EXPECT_EQ(walked, count);
  }
}

TEST(SummaryBitset, ExtendingKeepsTheMembersAndAddsNone) {
  SummaryBitset bits;
  bits.extendTo(10);
  bits.insert(3);
  bits.insert(9);
  bits.extendTo(5000);
  EXPECT_EQ(bits.next(0), 3u);
  EXPECT_EQ(bits.next(4), 9u);
  EXPECT_EQ(bits.next(10), SummaryBitset::none);
  bits.insert(4999);
  EXPECT_EQ(bits.next(10), 4999u);
  EXPECT_EQ(bits.next(5000), SummaryBitset::none) << "past the room";
  EXPECT_EQ(bits.previous(std::size_t{1} << 20), 4999u) << "from past the room";
  // 4999 is a member but not below itself, so the answer is 9.
  EXPECT_EQ(bits.previous(4999), 9u);
  EXPECT_EQ(bits.previous(3), SummaryBitset::none);
}

}  // namespace
}  // namespace lumpwright::map
