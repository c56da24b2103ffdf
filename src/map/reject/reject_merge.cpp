#include "map/reject/reject_merge.hpp"

#include <algorithm>
#include <new>

namespace lumpwright::map {

namespace {

// The group of an area's set while it grows and no group holds that set yet.
constexpr std::uint32_t ungrouped = UINT32_MAX - 1;
// More areas than this would take over 16 GiB: they are refused as memory
// that ran out.
constexpr std::size_t mostAreas = (std::size_t{1} << 30) - 1;

}  // namespace

void RejectMerge::reset(std::uint32_t sectors) {
  areas_ = 0;
  rowOrder_ = true;
  currentRow_ = 0;
  sets_.reset(sectors);
  order_.clear();
  living_.clear();
  candidates_.clear();
  nextCandidates_.clear();
  for (RoleData& role : roles_) {
    role.groups.clear();
    role.unusedGroups.clear();
    role.links.clear();
    // A matrix has about as many runs as sectors: the table starts at a size
    // that seldom has to grow, and at no more than a small lump needs.
    std::size_t size = 64;
    while (size < 4 * std::size_t{sectors}) size *= 2;
    role.runs.assign(size);
    role.recent.assign(sectors, RecentRun{0, none});
    role.touched.clear();
  }
}

void RejectMerge::add(const RejectRectangle& rectangle) {
  if (areas_ > mostAreas) throw std::bad_alloc();
  const auto area = static_cast<std::uint32_t>(areas_++);
  nextCandidates_.extendTo(areas_);
  const std::uint32_t firsts[2] = {rectangle.firstMonster, rectangle.firstPlayer};
  const std::uint32_t lasts[2] = {rectangle.lastMonster, rectangle.lastPlayer};
  for (int r = 0; r < 2; ++r) {
    RoleData& role = roles_[r];
    const std::uint32_t group = rangeGroup(role, firsts[r], lasts[r]);
    role.links.push_back({group, none});
    Group& grouped = role.groups[group];
    if (grouped.count == 0) {
      grouped.first = area;
    } else {
      // The area before now has a later one with its set.
      role.links[grouped.boundary].next = area;
      nextCandidates_.insert(grouped.boundary);
    }
    grouped.boundary = area;
    ++grouped.count;
  }
}

// The scan makes no other sets than runs: they are found by their ends in a
// table of their own. The hash table of all groups is made when the merge
// begins.
//
// The monster runs of a row all begin at the row, and a player run often comes
// back with the same ends: the last run met at each end (the last member for
// monster runs, the first for player runs) is kept at hand, and rangeGroup
// looks there before it calls this.
std::uint32_t RejectMerge::newRangeGroup(RoleData& role, std::uint32_t first, std::uint32_t last) {
  const bool monsterRole = &role == &roles_[monsters];
  RecentRun& recent = role.recent[monsterRole ? last : first];
  const std::uint32_t otherEnd = monsterRole ? first : last;
  if (monsterRole && rowOrder_) {
    // While the areas come row by row, as the scan makes them, a monster run
    // begins at the current row or later: one that the recent run of its last
    // member does not match is new, and the table is not needed.
    if (first >= currentRow_) {
      currentRow_ = first;
      const std::uint32_t group = newRun(role, first, last);
      recent = {otherEnd, group};
      return group;
    }
    rowOrder_ = false;
    for (std::uint32_t group = 0; group < role.groups.size(); ++group) {
      const SectorRun run = sets_.run(role.groups[group].set);
      insertRun(role, run.first, run.last, group);
    }
  }
  const RunEntry* met =
      role.runs.find(runHash(first, last), [&](const RunEntry& run) { return run.first == first && run.last == last; });
  if (met != nullptr) {
    recent = {otherEnd, met->group};
    return recent.group;
  }
  const std::uint32_t group = newRun(role, first, last);
  insertRun(role, first, last, group);
  recent = {otherEnd, group};
  return group;
}

std::size_t RejectMerge::runHash(std::uint32_t first, std::uint32_t last) {
  return static_cast<std::size_t>(((std::uint64_t{first} << 32 | last) * 0x9e3779b97f4a7c15u) >> 32);
}

std::uint32_t RejectMerge::newRun(RoleData& role, std::uint32_t first, std::uint32_t last) {
  const std::uint64_t hash = sets_.runHash(first, last);
  const std::uint32_t set = sets_.addRun(first, last);
  const auto group = static_cast<std::uint32_t>(role.groups.size());
  role.groups.push_back({hash, set, none, none, 0});
  return group;
}

void RejectMerge::insertRun(RoleData& role, std::uint32_t first, std::uint32_t last, std::uint32_t group) {
  role.runs.insert(runHash(first, last), {first, last, group});
  if (2 * role.runs.used() > role.runs.size()) {
    role.runs.rehash(2 * role.runs.size(), [](const RunEntry& run) { return runHash(run.first, run.last); });
  }
}

std::uint32_t RejectMerge::findGroup(RoleData& role, std::uint64_t hash, std::uint32_t set) {
  const auto high = static_cast<std::uint32_t>(hash >> 32);
  const GroupEntry* found = role.table.find(hash, [&](const GroupEntry& entry) {
    if (entry.group == removedMark || entry.hashHigh != high) return false;
    const Group& group = role.groups[entry.group];
    return group.hash == hash && sets_.sameMembers(group.set, set);
  });
  return found == nullptr ? none : found->group;
}

std::uint32_t RejectMerge::newGroup(RoleData& role, std::uint64_t hash, std::uint32_t set) {
  std::uint32_t group;
  if (role.unusedGroups.empty()) {
    group = static_cast<std::uint32_t>(role.groups.size());
    role.groups.push_back({hash, set, none, none, 0});
  } else {
    group = role.unusedGroups.back();
    role.unusedGroups.pop_back();
    role.groups[group] = {hash, set, none, none, 0};
  }
  insertInTable(role, group);
  return group;
}

void RejectMerge::insertInTable(RoleData& role, std::uint32_t group) {
  if (2 * (role.table.used() + 1) > role.table.size()) {
    // Count the groups in use: removed marks are dropped by the rebuild.
    const std::size_t inUse = role.groups.size() - role.unusedGroups.size();
    std::size_t size = role.table.size();
    while (4 * inUse > size) size *= 2;
    rebuildTable(role, size);
  }
  const std::uint64_t hash = role.groups[group].hash;
  role.table.insert(hash, {static_cast<std::uint32_t>(hash >> 32), group});
}

void RejectMerge::rebuildTable(RoleData& role, std::size_t size) {
  role.table.assign(size);
  for (std::uint32_t group = 0; group < role.groups.size(); ++group) {
    if (role.groups[group].count == 0) continue;
    const std::uint64_t hash = role.groups[group].hash;
    role.table.insert(hash, {static_cast<std::uint32_t>(hash >> 32), group});
  }
}

// One area fewer; a group without areas leaves the table and is reused.
void RejectMerge::dropGroup(RoleData& role, std::uint32_t group) {
  GroupEntry* place =
      role.table.find(role.groups[group].hash, [group](const GroupEntry& entry) { return entry.group == group; });
  place->group = removedMark;
  role.unusedGroups.push_back(group);
}

// Moves the group's boundary up to the last of its areas before `area`, dropping the
// removed areas on the way.
void RejectMerge::catchUp(RoleData& role, std::uint32_t group, std::uint32_t area) {
  Group& grouped = role.groups[group];
  std::uint32_t before = grouped.boundary;
  std::uint32_t at = before == none ? grouped.first : role.links[before].next;
  while (at != none && at < area) {
    const std::uint32_t next = role.links[at].next;
    if (role.links[at].group != group) {
      (before == none ? grouped.first : role.links[before].next) = next;
    } else {
      before = at;
    }
    at = next;
  }
  if (grouped.boundary == none && before != none) role.touched.push_back(group);
  grouped.boundary = before;
}

// Puts `area` into the group at its place in list order.
void RejectMerge::joinGroup(RoleData& role, std::uint32_t group, std::uint32_t area) {
  catchUp(role, group, area);
  Group& grouped = role.groups[group];
  std::uint32_t& link = grouped.boundary == none ? grouped.first : role.links[grouped.boundary].next;
  role.links[area].next = link;
  link = area;
  role.links[area].group = group;
  ++grouped.count;
  // The area before now has a later one with its set; those after the area
  // are taken by it in this turn.
  if (grouped.boundary != none) nextCandidates_.insert(grouped.boundary);
}

// The first area of the group after area `after` that is still in the list,
// looked for from the group's area `cursor` on; `cursor` moves up to the area
// before it. Removed areas on the way are dropped from the group.
std::uint32_t RejectMerge::nextInGroupAfter(RoleData& role, std::uint32_t group, std::uint32_t& cursor,
                                            std::uint32_t after) {
  std::uint32_t before = cursor;
  std::uint32_t at = role.links[before].next;
  while (at != none) {
    if (role.links[at].group != group) {
      at = role.links[before].next = role.links[at].next;
      continue;
    }
    if (at > after) break;
    before = at;
    at = role.links[at].next;
  }
  cursor = before;
  return at;
}

// One area's turn in a pass: it takes, one after the other, the first area after
// the last one compared that holds its monster set or its player set.
void RejectMerge::grow(std::uint32_t area) {
  std::uint32_t group[2];
  std::uint32_t set[2];
  std::uint64_t hash[2];
  // The area of each group from which the search goes on.
  std::uint32_t cursor[2] = {area, area};
  for (int r = 0; r < 2; ++r) {
    group[r] = roles_[r].links[area].group;
    catchUp(roles_[r], group[r], area);
    set[r] = roles_[r].groups[group[r]].set;
    hash[r] = roles_[r].groups[group[r]].hash;
  }
  // Areas up to `after` have been compared with this one in this pass.
  std::uint32_t after = area;
  for (;;) {
    std::uint32_t same[2];
    for (int r = 0; r < 2; ++r) {
      same[r] = group[r] == ungrouped ? none : nextInGroupAfter(roles_[r], group[r], cursor[r], after);
    }
    const std::uint32_t other = std::min(same[0], same[1]);
    if (other == none) break;
    // Equal monster sets unite the player sets, else the other way round.
    const int r = other == same[0] ? players : monsters;
    RoleData& role = roles_[r];
    // The removed area leaves the group where it was found at once, and the
    // other one when a search next passes it.
    RoleData& equal = roles_[1 - r];
    equal.links[cursor[1 - r]].next = equal.links[other].next;
    const Group& taken = role.groups[role.links[other].group];
    hash[r] += taken.hash;
    const std::uint32_t takenSet = taken.set;
    for (RoleData& each : roles_) {
      leaveGroup(each, each.links[other].group);
      each.links[other].group = none;
    }
    set[r] = sets_.unite(set[r], takenSet);
    living_.erase(other);
    --areas_;
    merged_ = true;
    // The area leaves its old group, where it follows the boundary.
    if (group[r] != ungrouped) {
      Group& old = role.groups[group[r]];
      (old.boundary == none ? old.first : role.links[old.boundary].next) = role.links[area].next;
      leaveGroup(role, group[r]);
    }
    group[r] = findGroup(role, hash[r], set[r]);
    if (group[r] == none) {
      group[r] = ungrouped;
      role.links[area].group = ungrouped;
    } else {
      set[r] = role.groups[group[r]].set;
      joinGroup(role, group[r], area);
      cursor[r] = area;
    }
    // An area that has taken one may still share a set with one passed over.
    nextCandidates_.insert(area);
    // The area that moves into the removed one's place is passed over.
    after = living_.next(std::size_t{other} + 1);
    if (after == none) break;
  }
  for (int r = 0; r < 2; ++r) {
    if (group[r] == ungrouped) joinGroup(roles_[r], newGroup(roles_[r], hash[r], set[r]), area);
  }
}

void RejectMerge::merge() {
  if (areas_ < 2) return;
  const std::size_t total = areas_;
  // A merge removes one area: there are fewer merges than areas.
  sets_.reserveUnions(total - 1);
  living_.fill(total);
  for (RoleData& role : roles_) {
    for (Group& group : role.groups) group.boundary = none;
    std::size_t size = 64;
    while (size < 2 * role.groups.size()) size *= 2;
    rebuildTable(role, size);
  }
  // An area can take another in a pass only if one after it holds one of its
  // sets when the pass begins: it has one from the scan, it took one in the last
  // pass, or an area that grew in the last pass came to hold its set.
  for (;;) {
    // The bits of a pass are cleared as it takes them: the array is ready for
    // the pass after next.
    std::swap(candidates_, nextCandidates_);
    nextCandidates_.extendTo(total);
    merged_ = false;
    for (std::uint32_t area = candidates_.next(0); area != none; area = candidates_.next(std::size_t{area} + 1)) {
      candidates_.erase(area);
      if (living_.contains(area)) grow(area);
    }
    for (RoleData& role : roles_) {
      for (const std::uint32_t group : role.touched) role.groups[group].boundary = none;
      role.touched.clear();
    }
    if (!merged_) break;
  }
  order_.clear();
  order_.reserve(areas_);
  for (std::uint32_t area = living_.next(0); area != none; area = living_.next(std::size_t{area} + 1)) {
    order_.push_back(area);
  }
}

const std::vector<SectorRun>& RejectMerge::runs(std::size_t area, Role role) {
  const RoleData& data = roles_[role];
  const std::uint32_t at = order_.empty() ? static_cast<std::uint32_t>(area) : order_[area];
  sets_.gather(data.groups[data.links[at].group].set, shown_);
  return shown_;
}

}  // namespace lumpwright::map
