#include "map/reject_merge.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace lumpwright::map {

namespace {

constexpr std::uint32_t none = UINT32_MAX;
// The group of an area's set while it grows and no group holds that set yet.
constexpr std::uint32_t ungrouped = UINT32_MAX - 1;
// A table place whose group has gone.
constexpr std::uint32_t removedMark = UINT32_MAX - 1;
// A set's number: a run's place among the runs, or, with the union mark, the
// area whose freed places in one role's arrays hold the union's two sets.
constexpr std::uint32_t unionMark = 0x80000000u;
constexpr std::uint32_t roleShift = 30;
constexpr std::uint32_t areaMask = (1u << roleShift) - 1;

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

void coalesce(std::vector<SectorRun>& runs) {
  std::size_t kept = 0;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].first <= std::uint64_t{runs[kept].last} + 1) {
      runs[kept].last = std::max(runs[kept].last, runs[i].last);
    } else {
      runs[++kept] = runs[i];
    }
  }
  if (!runs.empty()) runs.resize(kept + 1);
}

}  // namespace

void RejectMerge::reset(std::uint32_t sectors) {
  areas_ = 0;
  runs_.clear();
  order_.clear();
  living_.clear();
  candidates_.clear();
  nextCandidates_.clear();
  members_.assign((std::size_t{sectors} + 63) / 64, 0);
  // The member hashes do not depend on the matrix: they are made once.
  if (hashBelow_.empty()) hashBelow_.push_back(0);
  while (hashBelow_.size() <= sectors) {
    hashBelow_.push_back(hashBelow_.back() + memberHash(hashBelow_.size() - 1));
  }
  for (RoleData& role : roles_) {
    role.groups.clear();
    role.unusedGroups.clear();
    role.links.clear();
    role.runs.assign(64, RunEntry{0, 0, none});
    role.runCount = 0;
    role.recent.assign(sectors, RecentRun{0, none});
    role.touched.clear();
  }
}

void RejectMerge::add(const RejectRectangle& rectangle) {
  // Set numbers hold an area number in 30 bits.
  if (areas_ > areaMask) throw std::bad_alloc();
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
std::uint32_t RejectMerge::rangeGroup(RoleData& role, std::uint32_t first, std::uint32_t last) {
  const auto place = [](const std::vector<RunEntry>& runs, std::uint32_t from, std::uint32_t to) {
    return static_cast<std::size_t>(((std::uint64_t{from} << 32 | to) * 0x9e3779b97f4a7c15u) >> 32) & (runs.size() - 1);
  };
  // The monster runs of a row all begin at the row, and a player run often
  // comes back with the same ends: the last run met at each end (the last member
  // for monster runs, the first for player runs) is kept at hand.
  RecentRun& recent = role.recent[&role == &roles_[monsters] ? last : first];
  const std::uint32_t otherEnd = &role == &roles_[monsters] ? first : last;
  if (recent.group != none && recent.otherEnd == otherEnd) return recent.group;
  const std::size_t mask = role.runs.size() - 1;
  std::size_t at = place(role.runs, first, last);
  for (; role.runs[at].group != none; at = (at + 1) & mask) {
    if (role.runs[at].first == first && role.runs[at].last == last) {
      recent = {otherEnd, role.runs[at].group};
      return recent.group;
    }
  }
  const std::uint64_t hash = hashBelow_[std::size_t{last} + 1] - hashBelow_[first];
  runs_.push_back({first, last});
  const auto group = static_cast<std::uint32_t>(role.groups.size());
  role.groups.push_back({hash, static_cast<std::uint32_t>(runs_.size() - 1), none, none, 0});
  role.runs[at] = {first, last, group};
  recent = {otherEnd, group};
  if (2 * ++role.runCount > role.runs.size()) {
    std::vector<RunEntry> larger(2 * role.runs.size(), RunEntry{0, 0, none});
    for (const RunEntry& entry : role.runs) {
      if (entry.group == none) continue;
      std::size_t to = place(larger, entry.first, entry.last);
      while (larger[to].group != none) to = (to + 1) & (larger.size() - 1);
      larger[to] = entry;
    }
    role.runs.swap(larger);
  }
  return group;
}

std::uint32_t RejectMerge::findGroup(const RoleData& role, std::uint64_t hash, std::uint32_t set) {
  const std::size_t mask = role.table.size() - 1;
  const auto high = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t place = hash & mask; role.table[place].group != none; place = (place + 1) & mask) {
    const TableEntry entry = role.table[place];
    if (entry.group == removedMark || entry.hashHigh != high) continue;
    const Group& group = role.groups[entry.group];
    if (group.hash == hash && sameMembers(group.set, set)) return entry.group;
  }
  return none;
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
  if (2 * (role.tableUsed + 1) > role.table.size()) {
    // Count the groups in use: removed marks are dropped by the rebuild.
    const std::size_t inUse = role.groups.size() - role.unusedGroups.size();
    std::size_t size = role.table.size();
    while (4 * inUse > size) size *= 2;
    rebuildTable(role, size);
  }
  const std::uint64_t hash = role.groups[group].hash;
  const std::size_t mask = role.table.size() - 1;
  std::size_t place = hash & mask;
  while (role.table[place].group != none && role.table[place].group != removedMark) place = (place + 1) & mask;
  if (role.table[place].group == none) ++role.tableUsed;
  role.table[place] = {static_cast<std::uint32_t>(hash >> 32), group};
}

void RejectMerge::rebuildTable(RoleData& role, std::size_t size) {
  role.table.assign(size, TableEntry{0, none});
  role.tableUsed = 0;
  const std::size_t mask = size - 1;
  for (std::uint32_t group = 0; group < role.groups.size(); ++group) {
    if (role.groups[group].count == 0) continue;
    const std::uint64_t hash = role.groups[group].hash;
    std::size_t place = hash & mask;
    while (role.table[place].group != none) place = (place + 1) & mask;
    role.table[place] = {static_cast<std::uint32_t>(hash >> 32), group};
    ++role.tableUsed;
  }
}

// One area fewer; a group without areas leaves the table and is reused.
void RejectMerge::leaveGroup(RoleData& role, std::uint32_t group) {
  Group& left = role.groups[group];
  if (--left.count != 0) return;
  const std::size_t mask = role.table.size() - 1;
  std::size_t place = left.hash & mask;
  while (role.table[place].group != group) place = (place + 1) & mask;
  role.table[place].group = removedMark;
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

void RejectMerge::AreaBits::extendTo(std::size_t areas) {
  while (64 * words_.size() < areas) {
    if (words_.size() % 64 == 0) summary_.push_back(0);
    words_.push_back(0);
  }
}

void RejectMerge::AreaBits::fill(std::size_t areas) {
  words_.assign((areas + 63) / 64, ~std::uint64_t{0});
  if (areas % 64 != 0) words_.back() = (std::uint64_t{1} << (areas % 64)) - 1;
  summary_.assign((words_.size() + 63) / 64, ~std::uint64_t{0});
  if (words_.size() % 64 != 0) summary_.back() = (std::uint64_t{1} << (words_.size() % 64)) - 1;
}

std::uint32_t RejectMerge::AreaBits::next(std::size_t area) const {
  std::size_t word = area / 64;
  if (word >= words_.size()) return none;
  const std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (area % 64));
  if (bits != 0) return static_cast<std::uint32_t>(64 * word + static_cast<std::size_t>(std::countr_zero(bits)));
  ++word;
  std::size_t block = word / 64;
  if (block >= summary_.size()) return none;
  std::uint64_t words = word % 64 == 0 ? summary_[block] : summary_[block] & (~std::uint64_t{0} << (word % 64));
  while (words == 0) {
    if (++block == summary_.size()) return none;
    words = summary_[block];
  }
  word = 64 * block + static_cast<std::size_t>(std::countr_zero(words));
  return static_cast<std::uint32_t>(64 * word + static_cast<std::size_t>(std::countr_zero(words_[word])));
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
    // The removed area's places in the role where it was found are not looked
    // at again: they hold the union.
    equal.links[other].group = set[r];
    equal.links[other].next = takenSet;
    set[r] = unionMark | static_cast<std::uint32_t>(1 - r) << roleShift | other;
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
  gather(data.groups[data.links[at].group].set, first_);
  return first_;
}

RejectMerge::Node RejectMerge::node(std::uint32_t set) const {
  if ((set & unionMark) == 0) return {runs_[set].first, runs_[set].last};
  const RoleData& role = roles_[(set >> roleShift) & 1];
  return {role.links[set & areaMask].group, role.links[set & areaMask].next};
}

bool RejectMerge::sameMembers(std::uint32_t x, std::uint32_t y) {
  if ((x & unionMark) == 0 && (y & unionMark) == 0) {
    return runs_[x].first == runs_[y].first && runs_[x].last == runs_[y].last;
  }
  // Unions of the same two sets are equal without a look at their members.
  if ((x & unionMark) != 0 && (y & unionMark) != 0) {
    const Node nx = node(x);
    const Node ny = node(y);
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

void RejectMerge::gatherUnsorted(std::uint32_t set, std::vector<SectorRun>& runs) {
  runs.clear();
  stack_.clear();
  for (std::uint32_t at = set;;) {
    if ((at & unionMark) == 0) {
      runs.push_back(runs_[at]);
      if (stack_.empty()) break;
      at = stack_.back();
      stack_.pop_back();
    } else {
      const Node joined = node(at);
      stack_.push_back(joined.b);
      at = joined.a;
    }
  }
}

// The runs under a set, sorted and joined where they touch.
void RejectMerge::gather(std::uint32_t set, std::vector<SectorRun>& runs) {
  gatherUnsorted(set, runs);
  if (runs.size() > 1) {
    // Unions mostly add runs after those they have, so the runs often come in order.
    const auto byFirst = [](SectorRun x, SectorRun y) { return x.first < y.first; };
    if (!std::is_sorted(runs.begin(), runs.end(), byFirst)) std::sort(runs.begin(), runs.end(), byFirst);
    coalesce(runs);
  }
}

}  // namespace lumpwright::map
