#include "foundation/sequence_diff.hpp"

#include <algorithm>
#include <unordered_map>

namespace lumpwright::foundation {

namespace {

// However short the sequences, the search may take this many steps.
constexpr std::uint64_t leastEffort = 1024;

using Items = std::span<const std::uint32_t>;

// The shared items of two stretches, appended to `shared` in order, their
// indexes counted from `beforeBase` and `afterBase`.
class Sharer {
 public:
  Sharer(std::uint64_t budget, std::vector<SharedItem>& shared) : budget_(budget), shared_(shared) {}

  // `depth` counts the fallbacks to unique items that the stretch lies in.
  void share(Items before, Items after, std::uint32_t beforeBase, std::uint32_t afterBase, int depth = 0) {
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
      ++tail;
    for (std::size_t i = 0; i < head; ++i) add(beforeBase + i, afterBase + i);
    const Items middleBefore = before.subspan(head, before.size() - head - tail);
    const Items middleAfter = after.subspan(head, after.size() - head - tail);
    if (!middleBefore.empty() && !middleAfter.empty()) {
      const auto first = static_cast<std::uint32_t>(beforeBase + head);
      const auto second = static_cast<std::uint32_t>(afterBase + head);
      std::size_t splitBefore = 0;
      std::size_t splitAfter = 0;
      switch (split(middleBefore, middleAfter, splitBefore, splitAfter)) {
        case Split::Found:
          share(middleBefore.first(splitBefore), middleAfter.first(splitAfter), first, second, depth);
          share(middleBefore.subspan(splitBefore), middleAfter.subspan(splitAfter),
                static_cast<std::uint32_t>(first + splitBefore), static_cast<std::uint32_t>(second + splitAfter),
                depth);
          break;
        case Split::TooFar:
          if (budget_ != 0 || depth < deepestFallback)
            shareByUniqueItems(middleBefore, middleAfter, first, second, depth + 1);
          break;
        case Split::NothingShared:
          break;
      }
    }
    for (std::size_t i = tail; i > 0; --i) add(beforeBase + before.size() - i, afterBase + after.size() - i);
  }

 private:
  enum class Split { Found, TooFar, NothingShared };

  void add(std::size_t before, std::size_t after) {
    shared_.push_back({static_cast<std::uint32_t>(before), static_cast<std::uint32_t>(after)});
  }

  // Myers' search from both ends at once for the middle of a shortest edit
  // script of a and b (which differ in their first and last items): where its
  // forward and backward paths meet. Each diagonal step and each shared item
  // it passes costs one of the budget; it gives up, spending all, when the
  // budget runs out. Memory is linear in the size of a and b.
  Split split(Items a, Items b, std::size_t& splitBefore, std::size_t& splitAfter) {
    const auto n = static_cast<std::int64_t>(a.size());
    const auto m = static_cast<std::int64_t>(b.size());
    const std::int64_t most = (n + m + 1) / 2;
    const std::int64_t steps = most;
    const std::int64_t offset = most;
    std::uint64_t spent = 0;
    // The furthest x reached on each diagonal k (at k + offset), forward from
    // the start and backward from the end; -1 for none yet.
    std::vector<std::int64_t> forward(static_cast<std::size_t>(2 * most + 2), -1);
    std::vector<std::int64_t> backward(forward.size(), -1);
    forward[static_cast<std::size_t>(offset + 1)] = 0;
    backward[static_cast<std::size_t>(offset + 1)] = 0;
    const std::int64_t delta = n - m;
    const bool oddDelta = (delta % 2) != 0;
    // Diagonals that ran off the edge of the graph are skipped from then on.
    std::int64_t forwardStart = 0;
    std::int64_t forwardEnd = 0;
    std::int64_t backwardStart = 0;
    std::int64_t backwardEnd = 0;
    const auto at = [offset](std::int64_t k) { return static_cast<std::size_t>(offset + k); };
    for (std::int64_t d = 0; d < steps; ++d) {
      for (std::int64_t k = -d + forwardStart; k <= d - forwardEnd; k += 2) {
        std::int64_t x = (k == -d || (k != d && forward[at(k - 1)] < forward[at(k + 1)])) ? forward[at(k + 1)]
                                                                                          : forward[at(k - 1)] + 1;
        std::int64_t y = x - k;
        const std::int64_t from = x;
        while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
          ++x;
          ++y;
        }
        spent += static_cast<std::uint64_t>(x - from) + 1;
        forward[at(k)] = x;
        if (x > n) {
          forwardEnd += 2;
        } else if (y > m) {
          forwardStart += 2;
        } else if (oddDelta) {
          const std::int64_t other = delta - k;
          if (other >= -most && other <= most + 1 && backward[at(other)] != -1 && x >= n - backward[at(other)]) {
            splitBefore = static_cast<std::size_t>(x);
            splitAfter = static_cast<std::size_t>(y);
            budget_ -= std::min(budget_, spent);
            return Split::Found;
          }
        }
      }
      for (std::int64_t k = -d + backwardStart; k <= d - backwardEnd; k += 2) {
        std::int64_t x = (k == -d || (k != d && backward[at(k - 1)] < backward[at(k + 1)])) ? backward[at(k + 1)]
                                                                                            : backward[at(k - 1)] + 1;
        std::int64_t y = x - k;
        const std::int64_t from = x;
        while (x < n && y < m && a[static_cast<std::size_t>(n - x - 1)] == b[static_cast<std::size_t>(m - y - 1)]) {
          ++x;
          ++y;
        }
        spent += static_cast<std::uint64_t>(x - from) + 1;
        backward[at(k)] = x;
        if (x > n) {
          backwardEnd += 2;
        } else if (y > m) {
          backwardStart += 2;
        } else if (!oddDelta) {
          const std::int64_t other = delta - k;
          if (other >= -most && other <= most + 1 && forward[at(other)] != -1) {
            const std::int64_t forwardX = forward[at(other)];
            const std::int64_t forwardY = forwardX - other;
            if (forwardX >= n - x) {
              splitBefore = static_cast<std::size_t>(forwardX);
              splitAfter = static_cast<std::size_t>(forwardY);
              budget_ -= std::min(budget_, spent);
              return Split::Found;
            }
          }
        }
      }
      if (spent > budget_) {
        budget_ = 0;
        return Split::TooFar;
      }
    }
    budget_ -= std::min(budget_, spent);
    return Split::NothingShared;
  }

  // When the search gives up: the items that occur once on each side and keep
  // their order anchor the stretches between them (as patience diff does),
  // each shared on its own; without such an item nothing is shared.
  void shareByUniqueItems(Items before, Items after, std::uint32_t beforeBase, std::uint32_t afterBase, int depth) {
    struct Seen {
      std::uint32_t beforeCount = 0;
      std::uint32_t afterCount = 0;
      std::uint32_t beforeIndex = 0;
    };
    std::unordered_map<std::uint32_t, Seen> seen;
    for (std::uint32_t i = 0; i < before.size(); ++i) {
      Seen& item = seen[before[i]];
      ++item.beforeCount;
      item.beforeIndex = i;
    }
    for (const std::uint32_t item : after) {
      const auto found = seen.find(item);
      if (found != seen.end()) ++found->second.afterCount;
    }
    std::vector<std::uint32_t> beforeIndexes;
    std::vector<std::uint32_t> afterIndexes;
    for (std::uint32_t j = 0; j < after.size(); ++j) {
      const auto found = seen.find(after[j]);
      if (found == seen.end() || found->second.beforeCount != 1 || found->second.afterCount != 1) continue;
      beforeIndexes.push_back(found->second.beforeIndex);
      afterIndexes.push_back(j);
    }
    if (beforeIndexes.empty()) return;
    const std::vector<bool> rising = longestRising(beforeIndexes);
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    for (std::size_t k = 0; k < rising.size(); ++k) {
      if (!rising[k]) continue;
      share(before.subspan(i, beforeIndexes[k] - i), after.subspan(j, afterIndexes[k] - j), beforeBase + i,
            afterBase + j, depth);
      add(beforeBase + beforeIndexes[k], afterBase + afterIndexes[k]);
      i = beforeIndexes[k] + 1;
      j = afterIndexes[k] + 1;
    }
    share(before.subspan(i), after.subspan(j), beforeBase + i, afterBase + j, depth);
  }

  // With the budget spent, the fallbacks to unique items go no deeper than
  // this, so that the time stays linear.
  static constexpr int deepestFallback = 2;

  std::uint64_t budget_;
  std::vector<SharedItem>& shared_;
};

}  // namespace

std::vector<SharedItem> sharedItems(std::span<const std::uint32_t> before, std::span<const std::uint32_t> after,
                                    std::uint64_t effortPerItem) {
  std::vector<SharedItem> shared;
  Sharer(effortPerItem * (before.size() + after.size()) + leastEffort, shared).share(before, after, 0, 0);
  return shared;
}

std::vector<bool> longestRising(std::span<const std::uint32_t> values) {
  // Patience sorting: ends[l] is the index of the smallest value that ends a
  // rising run of length l + 1 so far; each value links to the one before it.
  std::vector<std::size_t> ends;
  std::vector<std::size_t> previous(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto place =
        std::lower_bound(ends.begin(), ends.end(), values[i],
                         [&values](std::size_t end, std::uint32_t value) { return values[end] < value; });
    previous[i] = place == ends.begin() ? values.size() : *(place - 1);
    if (place == ends.end()) {
      ends.push_back(i);
    } else {
      *place = i;
    }
  }
  std::vector<bool> member(values.size(), false);
  for (std::size_t i = ends.empty() ? values.size() : ends.back(); i < values.size(); i = previous[i]) member[i] = true;
  return member;
}

}  // namespace lumpwright::foundation
