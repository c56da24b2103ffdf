#include "map/reject/set_forest.hpp"

#include <algorithm>

namespace lumpwright::map {

namespace {

// Sets or tests the bits first..last of a bit array.
template <bool set>
bool forRun(std::vector<std::uint64_t>& bits, std::uint32_t first, std::uint32_t last) {
  std::size_t word = first / 64;
  const std::size_t lastWord = last / 64;
  for (; word <= lastWord; ++word) {
    std::uint64_t mask = ~std::uint64_t{0};
    if (word == first / 64) mask &= ~std::uint64_t{0} << (first % 64);
    if (word == lastWord) mask &= ~std::uint64_t{0} >> (63 - last % 64);
    if constexpr (set) {
      bits[word] |= mask;
    } else if ((bits[word] & mask) != mask) {
      return false;
    }
  }
  return true;
}

// splitmix64 of the member number.
std::uint64_t memberHash(std::uint64_t member) {
  std::uint64_t mixed = (member + 1) * 0x9e3779b97f4a7c15u;
  mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9u;
  mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebu;
  return mixed ^ (mixed >> 31);
}

}  // namespace

void joinRuns(std::vector<SectorRun>& runs) {
  if (runs.size() < 2) return;
  // Runs mostly come in order (unions add runs after those they have), and are
  // then not sorted again.
  const auto byFirst = [](SectorRun x, SectorRun y) { return x.first < y.first; };
  if (!std::is_sorted(runs.begin(), runs.end(), byFirst)) std::sort(runs.begin(), runs.end(), byFirst);
  std::size_t kept = 0;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].first <= std::uint64_t{runs[kept].last} + 1) {
      runs[kept].last = std::max(runs[kept].last, runs[i].last);
    } else {
      runs[++kept] = runs[i];
    }
  }
  runs.resize(kept + 1);
}

void SetForest::reset(std::uint32_t sectors) {
  runs_.clear();
  unions_.clear();
  members_.assign((std::size_t{sectors} + 63) / 64, 0);
  if (hashBelow_.empty()) hashBelow_.push_back(0);
  while (hashBelow_.size() <= sectors) {
    hashBelow_.push_back(hashBelow_.back() + memberHash(hashBelow_.size() - 1));
  }
}

bool SetForest::sameMembers(std::uint32_t x, std::uint32_t y) {
  if ((x & unionMark) == 0 && (y & unionMark) == 0) {
    return runs_[x].first == runs_[y].first && runs_[x].last == runs_[y].last;
  }
  // Unions of the same two sets are equal without a look at their members.
  if ((x & unionMark) != 0 && (y & unionMark) != 0) {
    const Node nx = unions_[x & ~unionMark];
    const Node ny = unions_[y & ~unionMark];
    if ((nx.a == ny.a && nx.b == ny.b) || (nx.a == ny.b && nx.b == ny.a)) return true;
  }
  // The members of one set marked in a bit array, those of the other tested
  // there: the runs need no sorting. The runs of a set do not overlap, so equal
  // member counts make the sets equal.
  gatherUnsorted(x, first_);
  gatherUnsorted(y, second_);
  std::uint64_t count = 0;
  for (const SectorRun run : first_) count += std::uint64_t{run.last} - run.first + 1;
  for (const SectorRun run : second_) count -= std::uint64_t{run.last} - run.first + 1;
  if (count != 0) return false;
  for (const SectorRun run : first_) forRun<true>(members_, run.first, run.last);
  bool same = true;
  for (const SectorRun run : second_) {
    if (!forRun<false>(members_, run.first, run.last)) {
      same = false;
      break;
    }
  }
  for (const SectorRun run : first_) {
    for (std::size_t word = run.first / 64; word <= run.last / 64; ++word) members_[word] = 0;
  }
  return same;
}

void SetForest::gatherUnsorted(std::uint32_t set, std::vector<SectorRun>& runs) {
  runs.clear();
  stack_.clear();
  for (std::uint32_t at = set;;) {
    if ((at & unionMark) == 0) {
      runs.push_back(runs_[at]);
      if (stack_.empty()) break;
      at = stack_.back();
      stack_.pop_back();
    } else {
      const Node joined = unions_[at & ~unionMark];
      stack_.push_back(joined.b);
      at = joined.a;
    }
  }
}

void SetForest::gather(std::uint32_t set, std::vector<SectorRun>& runs) {
  gatherUnsorted(set, runs);
  joinRuns(runs);
}

}  // namespace lumpwright::map
