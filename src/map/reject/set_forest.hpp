#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumpwright::map {

// Consecutive sectors first..last.
struct SectorRun {
  std::uint32_t first;
  std::uint32_t last;
};

// Sorts the runs and joins those that overlap or touch: the members of all of
// them as maximal runs in increasing order.
void joinRuns(std::vector<SectorRun>& runs);

// The sets of sectors that the areas of a REJECT merge hold, as a forest: a
// leaf is a run of consecutive sectors, an inner node the union of two sets
// without a common member. A set is known by its number. Its hash, the sum of
// its members' hashes, is the same for equal sets however they were made, so
// that equal sets can be looked for by hash; their members are gathered only to
// tell apart sets of equal hashes and to print them.
class SetForest {
 public:
  // No sets, for sectors below `sectors`. The member hashes are kept from one
  // call to the next.
  void reset(std::uint32_t sectors);
  // Makes room for `count` unions at once, so that adding them never holds two
  // copies of the nodes.
  void reserveUnions(std::size_t count) { unions_.reserve(unions_.size() + count); }

  // A new set of the sectors first..last.
  std::uint32_t addRun(std::uint32_t first, std::uint32_t last) {
    runs_.push_back({first, last});
    return static_cast<std::uint32_t>(runs_.size() - 1);
  }
  std::uint64_t runHash(std::uint32_t first, std::uint32_t last) const {
    return hashBelow_[std::size_t{last} + 1] - hashBelow_[first];
  }
  // The sectors of a set that addRun made.
  SectorRun run(std::uint32_t set) const { return runs_[set]; }
  // A new set of the members of `a` and `b`.
  std::uint32_t unite(std::uint32_t a, std::uint32_t b) {
    unions_.push_back({a, b});
    return unionMark | static_cast<std::uint32_t>(unions_.size() - 1);
  }

  bool sameMembers(std::uint32_t x, std::uint32_t y);
  // The members of `set` as maximal runs in increasing order.
  void gather(std::uint32_t set, std::vector<SectorRun>& runs);

 private:
  // The union of the sets `a` and `b`.
  struct Node {
    std::uint32_t a;
    std::uint32_t b;
  };
  // A set's number is a run's place among the runs, or, with this bit, a
  // union's place among the unions.
  static constexpr std::uint32_t unionMark = 0x80000000u;

  void gatherUnsorted(std::uint32_t set, std::vector<SectorRun>& runs);

  std::vector<SectorRun> runs_;
  std::vector<Node> unions_;
  // The sum of the hashes of the members below each member.
  std::vector<std::uint64_t> hashBelow_;
  std::vector<std::uint64_t> members_;  // a bit for each sector, to compare sets
  std::vector<std::uint32_t> stack_;
  std::vector<SectorRun> first_;
  std::vector<SectorRun> second_;
};

}  // namespace lumpwright::map
