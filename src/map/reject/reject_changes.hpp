#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "map/reject/reject.hpp"
#include "map/reject/set_forest.hpp"

namespace lumpwright::map {

// The pairs of one monster sector whose bit differs between two REJECT tables:
// the player sectors whose pair is set in the first table alone, and those
// whose pair is set in the second alone.
struct MonsterChanges {
  std::uint32_t monster = 0;
  std::vector<SectorRun> cleared;
  std::vector<SectorRun> set;
};

// Calls `visit` for each monster sector, in order, whose pairs differ between
// `before` and `after`. A pair past a table's sector count, or in bytes that
// its file does not hold, is clear there. The rows are compared 64 bits at a
// time.
void forEachChangedMonster(const RejectTable& before, const RejectTable& after,
                           const std::function<void(const MonsterChanges&)>& visit);

// Whether the bits past the square of pairs differ between the two tables,
// where no pair shows them: bits that are all clear in both do not.
bool tailsDiffer(const RejectTable& before, const RejectTable& after);

}  // namespace lumpwright::map
