#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/probe_table.hpp"
#include "map/reject/reject_matrix.hpp"
#include "map/reject/set_forest.hpp"
#include "map/summary_bitset.hpp"

namespace lumpwright::map {

// The list of areas of one REJECT matrix and the merge of areas with an equal
// monster set or an equal player set.
//
// The list starts as the rectangles in the order given. A pass compares, in list
// order, each area A with each area B after it: equal monster sets unite the
// player sets, else equal player sets unite the monster sets; A grows in place,
// B leaves the list, and the area that follows a removed one is passed over for
// that A. Passes repeat until one merges nothing.
//
// For each role, the areas that hold one set form a group, linked in list order
// and kept from pass to pass, so that a pass visits only the areas that share a
// set with a later one, and the search for A's partner goes through A's two
// groups. Equal sets are found through their hashes (see SetForest). The
// memory is 16 bytes for each area, 8 for each merge and little more, and is
// kept from one list to the next.
class RejectMerge {
 public:
  enum Role { monsters = 0, players = 1 };

  // Starts an empty list for a matrix of `sectors` sectors.
  void reset(std::uint32_t sectors);
  // Appends an area. The areas of a list are disjoint as sets of pairs, as the
  // rectangles of one matrix are: so the sets a merge unites have no common
  // member.
  void add(const RejectRectangle& rectangle);
  // The areas in the list.
  std::size_t count() const { return order_.empty() ? areas_ : order_.size(); }

  // Runs the passes; afterwards the areas left are numbered 0..count() - 1 in
  // list order.
  void merge();
  // The members of a set of area `area` (numbered as left by `merge`) as
  // maximal runs in increasing order; valid until the next call.
  const std::vector<SectorRun>& runs(std::size_t area, Role role);

 private:
  static constexpr std::uint32_t none = UINT32_MAX;  // no area, group or run
  // A group's place in the table of a role's groups once it has gone.
  static constexpr std::uint32_t removedMark = UINT32_MAX - 1;

  // The areas that hold one set in one role, linked in list order from `first`
  // through their links' `next`; `count` of them. During a pass `boundary` is
  // the last of them before the area being grown (none while that is the
  // first); during the scan it is the last one.
  struct Group {
    std::uint64_t hash;
    std::uint32_t set;
    std::uint32_t first;
    std::uint32_t boundary;
    std::uint32_t count;
  };
  // An area's group in one role (none once the area is removed) and the next
  // area of that group, side by side for the walks through a group.
  struct GroupLink {
    std::uint32_t group;
    std::uint32_t next;
  };
  // A place of the table of a role's groups, by their hashes: the upper half of
  // the group's hash, to pass over most others without a look at them, and its
  // number.
  struct GroupEntry {
    std::uint32_t hashHigh = 0;
    std::uint32_t group = none;
    bool empty() const { return group == none; }
    bool live() const { return group < removedMark; }
  };
  // The run last met with one end, by its other end, and its group.
  struct RecentRun {
    std::uint32_t otherEnd;
    std::uint32_t group;
  };
  // A place of the table of the runs met in the scan, by their ends.
  struct RunEntry {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t group = none;
    bool empty() const { return group == none; }
    bool live() const { return group != none; }
  };

  struct RoleData {
    std::vector<Group> groups;
    std::vector<std::uint32_t> unusedGroups;
    ProbeTable<GroupEntry> table;
    std::vector<GroupLink> links;  // for each area
    ProbeTable<RunEntry> runs;
    std::vector<RecentRun> recent;
    std::vector<std::uint32_t> touched;  // groups whose boundary moved in this pass
  };

  // The few instructions of the common cases are in line, the rest in calls
  // (about 3% fewer instructions in the analysis of freedoom2's maps).
  std::uint32_t rangeGroup(RoleData& role, std::uint32_t first, std::uint32_t last) {
    const bool monsterRole = &role == &roles_[monsters];
    const RecentRun recent = role.recent[monsterRole ? last : first];
    if (recent.group != none && recent.otherEnd == (monsterRole ? first : last)) return recent.group;
    return newRangeGroup(role, first, last);
  }
  std::uint32_t newRangeGroup(RoleData& role, std::uint32_t first, std::uint32_t last);
  static std::size_t runHash(std::uint32_t first, std::uint32_t last);
  std::uint32_t newRun(RoleData& role, std::uint32_t first, std::uint32_t last);
  static void insertRun(RoleData& role, std::uint32_t first, std::uint32_t last, std::uint32_t group);
  std::uint32_t findGroup(RoleData& role, std::uint64_t hash, std::uint32_t set);
  static std::uint32_t newGroup(RoleData& role, std::uint64_t hash, std::uint32_t set);
  static void insertInTable(RoleData& role, std::uint32_t group);
  static void rebuildTable(RoleData& role, std::size_t size);
  static void leaveGroup(RoleData& role, std::uint32_t group) {
    if (--role.groups[group].count == 0) dropGroup(role, group);
  }
  static void dropGroup(RoleData& role, std::uint32_t group);
  static void catchUp(RoleData& role, std::uint32_t group, std::uint32_t area);
  void joinGroup(RoleData& role, std::uint32_t group, std::uint32_t area);
  static std::uint32_t nextInGroupAfter(RoleData& role, std::uint32_t group, std::uint32_t& cursor,
                                        std::uint32_t after);
  void grow(std::uint32_t area);

  std::size_t areas_ = 0;
  // Whether the areas so far came in the order of their first monster, and the
  // last of those.
  bool rowOrder_ = true;
  std::uint32_t currentRow_ = 0;
  RoleData roles_[2];
  SetForest sets_;
  // Walks over the few areas that a late pass merges cost little.
  SummaryBitset living_;          // the areas still in the list
  SummaryBitset candidates_;      // the areas to grow in this pass
  SummaryBitset nextCandidates_;  // and in the next one
  bool merged_ = false;
  std::vector<std::uint32_t> order_;
  std::vector<SectorRun> shown_;  // the runs that runs() returns
};

}  // namespace lumpwright::map
