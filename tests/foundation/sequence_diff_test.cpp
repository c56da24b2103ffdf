// The common subsequence of two sequences against the textbook table of
// longest common subsequence lengths, and the longest rising subsequence.

#include "foundation/sequence_diff.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace lumpwright::foundation {
namespace {

using Items = std::vector<std::uint32_t>;

// The length of a longest common subsequence, by the quadratic table.
std::size_t longestCommonLength(const Items& a, const Items& b) {
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
    }
  }
  return table[a.size()][b.size()];
}

// Whether the pairs name equal items with both indexes rising.
bool isCommonSubsequence(const std::vector<SharedItem>& shared, const Items& a, const Items& b) {
  for (std::size_t k = 0; k < shared.size(); ++k) {
    if (shared[k].before >= a.size() || shared[k].after >= b.size()) return false;
    if (a[shared[k].before] != b[shared[k].after]) return false;
    if (k > 0 && (shared[k].before <= shared[k - 1].before || shared[k].after <= shared[k - 1].after)) return false;
  }
  return true;
}

TEST(SequenceDiff, FindsALongestCommonSubsequence) {
  struct Case {
    const char* name;
    Items before;
    Items after;
  };
  std::vector<Case> cases = {
      {"both empty", {}, {}},
      {"one empty", {1, 2, 3}, {}},
      {"the same", {1, 2, 3}, {1, 2, 3}},
      {"one put in", {1, 2, 3}, {1, 9, 2, 3}},
      {"one taken out", {1, 2, 3}, {1, 3}},
      {"one replaced", {1, 2, 3}, {1, 9, 3}},
      {"nothing shared", {1, 2, 3}, {4, 5, 6, 7}},
      {"swapped ends", {1, 2, 3, 4}, {4, 2, 3, 1}},
      {"repeats", {1, 1, 2, 1, 1}, {1, 2, 1, 2, 1}},
  };
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    Case c{"random", {}, {}};
    const std::size_t alphabet = 2 + random() % 6;
    for (std::size_t i = random() % 60; i > 0; --i) c.before.push_back(static_cast<std::uint32_t>(random() % alphabet));
    for (std::size_t i = random() % 60; i > 0; --i) c.after.push_back(static_cast<std::uint32_t>(random() % alphabet));
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shared = sharedItems(c.before, c.after);
    EXPECT_TRUE(isCommonSubsequence(shared, c.before, c.after));
    EXPECT_EQ(shared.size(), longestCommonLength(c.before, c.after));
  }
}

// Past its effort the search still shares the items found once on each side
// that keep their order, and what lies between them.
TEST(SequenceDiff, PastItsEffortAnchorsOnItemsFoundOnceOnEachSide) {
  Items before;
  Items after;
  // 400 stretches, each a unique item then ten items seen on one side only.
  for (std::uint32_t stretch = 0; stretch < 400; ++stretch) {
    before.push_back(stretch);
    after.push_back(stretch);
    for (std::uint32_t i = 0; i < 10; ++i) {
      before.push_back(1000000 + stretch * 10 + i);
      after.push_back(2000000 + stretch * 10 + i);
    }
  }
  const auto shared = sharedItems(before, after, 0);
  EXPECT_TRUE(isCommonSubsequence(shared, before, after));
  EXPECT_EQ(shared.size(), 400u);

  // Whatever it gives up on, what it finds is shared.
  std::mt19937 random(11);
  for (int round = 0; round < 5; ++round) {
    Items a(3000);
    Items b(3000);
    for (auto& item : a) item = static_cast<std::uint32_t>(random() % 500);
    for (auto& item : b) item = static_cast<std::uint32_t>(random() % 500);
    EXPECT_TRUE(isCommonSubsequence(sharedItems(a, b, 0), a, b));
  }
}

TEST(SequenceDiff, MarksALongestRisingSubsequence) {
  struct Case {
    Items values;
    std::size_t length;
  };
  const std::vector<Case> cases = {
      {{}, 0}, {{5}, 1}, {{1, 2, 3}, 3}, {{3, 2, 1}, 1}, {{3, 1, 2, 0, 4}, 3}, {{2, 2, 2}, 1},
  };
  for (const Case& c : cases) {
    const std::vector<bool> member = longestRising(c.values);
    ASSERT_EQ(member.size(), c.values.size());
    std::vector<std::uint32_t> chosen;
    for (std::size_t i = 0; i < member.size(); ++i) {
      if (member[i]) chosen.push_back(c.values[i]);
    }
    EXPECT_EQ(chosen.size(), c.length);
    EXPECT_TRUE(std::adjacent_find(chosen.begin(), chosen.end(), std::greater_equal<>()) == chosen.end());
  }
}

}  // namespace
}  // namespace lumpwright::foundation
