#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/reject_matrix.hpp"

namespace lumpwright::map {

// Consecutive sectors first..last.
struct SectorRun {
  std::uint32_t first;
  std::uint32_t last;
};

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
// groups. Equal sets are found through their hashes, the sum of their members'
// hashes. A united set joins two sets; its members are gathered only to tell
// apart sets of equal hashes and to print them. It is kept in the places that
// the removed area no longer needs, so the memory is 16 bytes for each area and
// little more. The memory is kept from one list to the next.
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
  // The union of the sets numbered `a` and `b`.
  struct Node {
    std::uint32_t a;
    std::uint32_t b;
  };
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
  // A place of the hash table of a role's groups: the upper half of the group's
  // hash, to pass over most others without a look at them, and its number.
  struct TableEntry {
    std::uint32_t hashHigh;
    std::uint32_t group;
  };
  // The run last met with one end, by its other end, and its group.
  struct RecentRun {
    std::uint32_t otherEnd;
    std::uint32_t group;
  };
  // A place of the table of the runs met in the scan.
  struct RunEntry {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t group;
  };
  struct RoleData {
    std::vector<Group> groups;
    std::vector<std::uint32_t> unusedGroups;
    std::vector<TableEntry> table;
    std::size_t tableUsed = 0;     // groups and removed marks
    std::vector<GroupLink> links;  // for each area
    std::vector<RunEntry> runs;
    std::size_t runCount = 0;
    std::vector<RecentRun> recent;
    std::vector<std::uint32_t> touched;  // groups whose boundary moved in this pass
  };

  std::uint32_t rangeGroup(RoleData& role, std::uint32_t first, std::uint32_t last);
  std::uint32_t findGroup(const RoleData& role, std::uint64_t hash, std::uint32_t set);
  std::uint32_t newGroup(RoleData& role, std::uint64_t hash, std::uint32_t set);
  void insertInTable(RoleData& role, std::uint32_t group);
  void rebuildTable(RoleData& role, std::size_t size);
  void leaveGroup(RoleData& role, std::uint32_t group);
  void catchUp(RoleData& role, std::uint32_t group, std::uint32_t area);
  void joinGroup(RoleData& role, std::uint32_t group, std::uint32_t area);
  std::uint32_t nextInGroupAfter(RoleData& role, std::uint32_t group, std::uint32_t& cursor, std::uint32_t after);
  void grow(std::uint32_t area);
  Node node(std::uint32_t set) const;
  bool sameMembers(std::uint32_t x, std::uint32_t y);
  void gather(std::uint32_t set, std::vector<SectorRun>& runs);
  void gatherUnsorted(std::uint32_t set, std::vector<SectorRun>& runs);

  std::size_t areas_ = 0;
  RoleData roles_[2];
  std::vector<SectorRun> runs_;  // the runs the scan made, as sets
  // The sum of the hashes of the members below each member.
  std::vector<std::uint64_t> hashBelow_;
  // A set of area numbers as bits, with a bit for each word that has any, so
  // that a walk over few members passes over the empty words 64 at a time:
  // passes that merge only a few areas cost little.
  class AreaBits {
   public:
    void clear() {
      words_.clear();
      summary_.clear();
    }
    // Room for areas up to `areas` - 1, the new ones not members.
    void extendTo(std::size_t areas);
    // Every area below `areas` a member.
    void fill(std::size_t areas);
    void insert(std::uint32_t area) {
      words_[area / 64] |= std::uint64_t{1} << (area % 64);
      summary_[area / 4096] |= std::uint64_t{1} << (area / 64 % 64);
    }
    void erase(std::uint32_t area) {
      std::uint64_t& word = words_[area / 64];
      word &= ~(std::uint64_t{1} << (area % 64));
      if (word == 0) summary_[area / 4096] &= ~(std::uint64_t{1} << (area / 64 % 64));
    }
    bool contains(std::uint32_t area) const { return (words_[area / 64] >> (area % 64) & 1) != 0; }
    // The least member from `area` on, or none.
    std::uint32_t next(std::size_t area) const;

   private:
    std::vector<std::uint64_t> words_;
    std::vector<std::uint64_t> summary_;
  };

  AreaBits living_;                     // the areas still in the list
  AreaBits candidates_;                 // the areas to grow in this pass
  AreaBits nextCandidates_;             // and in the next one
  std::vector<std::uint64_t> members_;  // a bit for each sector, to compare sets
  bool merged_ = false;
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> stack_;
  std::vector<SectorRun> first_;
  std::vector<SectorRun> second_;
};

}  // namespace lumpwright::map
