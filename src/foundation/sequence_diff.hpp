#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lumpwright::foundation {

// One item that two sequences share: its index in the first and in the second.
struct SharedItem {
  std::uint32_t before = 0;
  std::uint32_t after = 0;
  bool operator==(const SharedItem&) const = default;
};

// The items that `before` and `after` share, in order, with both indexes
// rising: a longest common subsequence, by Myers' search from both ends in
// linear memory after the common start and end are set aside. Items are
// numbers, equal for equal items. The searches may take about
// `effortPerItem` steps for each item of the two (and 1024 steps however
// few there are); where one would take more, the items found once on each
// side that keep their order anchor the stretches between them, each compared
// the same way (as patience diff does), and a stretch without such an item
// shares nothing but its common start and end. So the time stays linear in
// the size of the two.
std::vector<SharedItem> sharedItems(std::span<const std::uint32_t> before, std::span<const std::uint32_t> after,
                                    std::uint64_t effortPerItem = 8);

// Which of `values` make a longest strictly rising subsequence: true for each
// of its members.
std::vector<bool> longestRising(std::span<const std::uint32_t> values);

}  // namespace lumpwright::foundation
