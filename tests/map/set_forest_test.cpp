/*
 * Checks the forest of sector sets that the REJECT merge builds on: sets are made from runs,
 * united through the numbers that addRun and unite return, and read back as runs. Equality is
 * tested on sets put together in different ways, and reset on a forest that already holds sets.
 * Every test calls reset with a sector count before it adds runs.
 */
#include "map/reject/set_forest.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lumpwright::map {
namespace {

std::vector<std::pair<std::uint32_t, std::uint32_t>> gathered(SetForest& forest, std::uint32_t set) {
  std::vector<SectorRun> runs;
  forest.gather(set, runs);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (const SectorRun run : runs) pairs.emplace_back(run.first, run.last);
  return pairs;
}

TEST(SetForest, GathersAUnionAsSortedMaximalRuns) {
  SetForest forest;
  forest.reset(200);
  const std::uint32_t high = forest.addRun(70, 90);
  const std::uint32_t low = forest.addRun(1, 2);
  const std::uint32_t middle = forest.addRun(3, 4);
  // The parts are united out of order, so gather has to sort them, and 1..2 and 3..4 touch, so
  // they must come back as the single run 1..4.
  const std::uint32_t set = forest.unite(forest.unite(high, low), middle);
  EXPECT_EQ(gathered(forest, set), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 4}, {70, 90}}));
  // Uniting leaves its parts usable: low still holds just its own run.
  EXPECT_EQ(gathered(forest, low), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 2}}));
}

// Equal sets have equal hashes however they are made up, which is how the
// merge finds them; sameMembers then tells them from sets whose hashes only
// happen to agree.
TEST(SetForest, TellsEqualSetsWhateverTheirMakeUp) {
  SetForest forest;
  forest.reset(300);
  const std::uint32_t whole = forest.addRun(10, 200);
  // C++ does not fix which of the two addRun calls runs first, so nothing here may depend on the
  // numbers they return.
  const std::uint32_t split = forest.unite(forest.addRun(10, 63), forest.addRun(64, 200));
  const std::uint32_t reversed = forest.unite(forest.addRun(150, 200), forest.addRun(10, 149));
  EXPECT_EQ(forest.runHash(10, 200), forest.runHash(10, 63) + forest.runHash(64, 200));
  EXPECT_TRUE(forest.sameMembers(whole, split));
  EXPECT_TRUE(forest.sameMembers(split, reversed));
  EXPECT_TRUE(forest.sameMembers(reversed, whole));

  struct Case {
    const char* name;
    std::uint32_t x;
    std::uint32_t y;
  };
  // 10..20 and 22..201 have 11 + 180 = 191 members, as many as 10..200, but 21 is missing and 201
  // is extra, so counting members cannot tell them apart.
  const std::uint32_t gap = forest.unite(forest.addRun(10, 20), forest.addRun(22, 201));
  const Case different[] = {
      {"two runs", forest.addRun(10, 20), forest.addRun(11, 21)},
      {"as many members, one elsewhere", whole, gap},
      {"fewer members", split, forest.addRun(10, 199)},
      {"a union and a run past it", forest.unite(forest.addRun(0, 4), forest.addRun(8, 9)), forest.addRun(0, 6)},
  };
  for (const Case& c : different) {
    EXPECT_FALSE(forest.sameMembers(c.x, c.y)) << c.name;
    // Asked both ways round, since a check that only looks for the members of one set in the other
    // could miss a difference.
    EXPECT_FALSE(forest.sameMembers(c.y, c.x)) << c.name;
  }
  // The comparisons leave no marks behind: a later one still sees equal sets.
  EXPECT_TRUE(forest.sameMembers(split, whole));
}

TEST(SetForest, ResetForsakesTheSetsAndServesMoreSectors) {
  SetForest forest;
  forest.reset(10);
  forest.unite(forest.addRun(0, 4), forest.addRun(5, 9));
  forest.reset(70000);
  const std::uint32_t run = forest.addRun(69990, 69999);
  // Numbering starts again at 0 after a reset, although the forest held three sets before it.
  EXPECT_EQ(run, 0u);
  EXPECT_EQ(forest.run(run).first, 69990u);
  EXPECT_EQ(forest.runHash(0, 69999), forest.runHash(0, 69989) + forest.runHash(69990, 69999));
}

}  // namespace
}  // namespace lumpwright::map
