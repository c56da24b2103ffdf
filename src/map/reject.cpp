#include "map/reject.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "foundation/output.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::map {

using foundation::BitArray;
using foundation::out;

namespace {

// The matrix for the scan, each row padded to whole 64-bit words: pair (m, p) is
// bit p % 64 of word m * wordsPerRow + p / 64. Bits beyond n * n are dropped.
class BitMatrix {
 public:
  BitMatrix(const foundation::ByteBuffer& bits, std::uint32_t sectors)
      : sectors_(sectors), wordsPerRow_((std::size_t{sectors} + 63) / 64), words_(wordsPerRow_ * sectors) {
    // A copy with a zero tail, so that every row loads whole words.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>((std::uint64_t{sectors} * sectors + 7) / 8) + 16, 0);
    std::copy_n(bits.begin(), std::min<std::size_t>(bits.count(), bytes.size() - 16), bytes.begin());
    const std::uint64_t lastMask = sectors % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (sectors % 64)) - 1;
    for (std::size_t m = 0; m < sectors; ++m) {
      std::uint64_t* row = words_.data() + m * wordsPerRow_;
      const std::uint64_t rowStart = std::uint64_t{m} * sectors;
      for (std::size_t w = 0; w < wordsPerRow_; ++w) row[w] = load(bytes, rowStart + 64 * w);
      row[wordsPerRow_ - 1] &= lastMask;
    }
  }

  // The matrix with rows and columns exchanged: pair (p, m) of the result is pair
  // (m, p) of this one. Done 64 by 64 bits at a time.
  BitMatrix transposed() const {
    BitMatrix result(sectors_);
    std::uint64_t block[64];
    for (std::size_t rowWord = 0; rowWord < wordsPerRow_; ++rowWord) {
      for (std::size_t columnWord = 0; columnWord < wordsPerRow_; ++columnWord) {
        for (std::size_t i = 0; i < 64; ++i) {
          const std::size_t m = 64 * rowWord + i;
          block[i] = m < sectors_ ? words_[m * wordsPerRow_ + columnWord] : 0;
        }
        transpose64(block);
        for (std::size_t j = 0; j < 64; ++j) {
          const std::size_t p = 64 * columnWord + j;
          if (p < sectors_) result.words_[p * wordsPerRow_ + rowWord] = block[j];
        }
      }
    }
    return result;
  }

  std::uint32_t sectors() const { return sectors_; }
  std::size_t wordsPerRow() const { return wordsPerRow_; }
  const std::uint64_t* row(std::size_t m) const { return words_.data() + m * wordsPerRow_; }

  // How many consecutive pairs of row m from player p on are set, counting at
  // most `limit`; p + limit stays within the row.
  std::uint64_t runLength(std::size_t m, std::size_t p, std::uint64_t limit) const {
    return runLength(words_.data() + m * wordsPerRow_, p, limit);
  }
  // The same on a row of words.
  static std::uint64_t runLength(const std::uint64_t* row, std::size_t p, std::uint64_t limit) {
    const std::uint64_t* word = row + p / 64;
    std::uint64_t count = 0;
    unsigned shift = p % 64;
    while (count < limit) {
      // Clear bits become ones; the zeros shifted in lie above them.
      const std::uint64_t clear = ~*word >> shift;
      if (clear != 0) return std::min(limit, count + static_cast<std::uint64_t>(std::countr_zero(clear)));
      count += 64 - shift;
      shift = 0;
      ++word;
    }
    return limit;
  }

 private:
  explicit BitMatrix(std::uint32_t sectors)
      : sectors_(sectors), wordsPerRow_((std::size_t{sectors} + 63) / 64), words_(wordsPerRow_ * sectors) {}

  // Exchanges rows and columns of a 64 by 64 block: bit i of word k becomes bit
  // k of word i.
  static void transpose64(std::uint64_t block[64]) {
    std::uint64_t mask = 0x00000000ffffffffu;
    for (int j = 32; j != 0; j >>= 1, mask ^= mask << j) {
      for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
        const std::uint64_t swapped = ((block[k] >> j) ^ block[k | j]) & mask;
        block[k] ^= swapped << j;
        block[k | j] ^= swapped;
      }
    }
  }

  // The 64 bits from bit `at` of the little-endian byte sequence.
  static std::uint64_t load(const std::vector<std::uint8_t>& bytes, std::uint64_t at) {
    const auto byte = static_cast<std::size_t>(at / 8);
    const unsigned shift = at % 8;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < 8; ++i) value |= std::uint64_t{bytes[byte + i]} << (8 * i);
    if (shift == 0) return value;
    return (value >> shift) | (std::uint64_t{bytes[byte + 8]} << (64 - shift));
  }

  std::uint32_t sectors_;
  std::size_t wordsPerRow_;
  std::vector<std::uint64_t> words_;
};

// A run of consecutive members.
struct Run {
  std::uint32_t first;
  std::uint32_t last;
};

// A set's hash is the sum of its members' hashes, so a run's hash is the
// difference of two prefix sums.
class MemberHashes {
 public:
  explicit MemberHashes(std::uint32_t members) : prefix_(std::size_t{members} + 1) {
    std::uint64_t sum = 0;
    for (std::uint32_t member = 0; member < members; ++member) {
      prefix_[member] = sum;
      // splitmix64 of the member number.
      std::uint64_t mixed = (member + 1) * 0x9e3779b97f4a7c15u;
      mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9u;
      mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebu;
      sum += mixed ^ (mixed >> 31);
    }
    prefix_[members] = sum;
  }
  std::uint64_t of(Run run) const { return prefix_[run.last + 1] - prefix_[run.first]; }

 private:
  std::vector<std::uint64_t> prefix_;
};

// A set as maximal runs in increasing order, kept in the run store.
struct SetRef {
  std::uint64_t hash;
  std::uint32_t offset;
  std::uint32_t count;
};

constexpr std::uint32_t noSlot = UINT32_MAX;

// One area during merging: its monster set (role 0), its player set (role 1) and
// its neighbours among the areas still in the list. Slots are numbered in list
// order, which removals keep.
struct Slot {
  SetRef sets[2];
  std::uint32_t next;
  std::uint32_t prev;
};

// The runs of every set in use, one after another. A union is written at the end
// and the sets it replaces become garbage, which a compaction drops once it
// outweighs the runs in use, so the store stays within twice the runs in use.
class RunStore {
 public:
  explicit RunStore(std::uint32_t members) : hashes_(members) {}

  SetRef range(std::uint32_t first, std::uint32_t last) {
    const auto offset = static_cast<std::uint32_t>(runs_.size());
    runs_.push_back({first, last});
    return {hashes_.of(runs_.back()), offset, 1};
  }
  // Takes runs in increasing order, neither touching nor overlapping.
  SetRef add(std::span<const Run> runs) {
    const auto offset = static_cast<std::uint32_t>(runs_.size());
    std::uint64_t hash = 0;
    for (const Run run : runs) {
      hash += hashes_.of(run);
      runs_.push_back(run);
    }
    return {hash, offset, static_cast<std::uint32_t>(runs.size())};
  }

  std::span<const Run> runs(SetRef set) const { return {runs_.data() + set.offset, set.count}; }

  bool equal(SetRef a, SetRef b) const {
    return a.hash == b.hash && a.count == b.count &&
           std::memcmp(runs_.data() + a.offset, runs_.data() + b.offset, a.count * sizeof(Run)) == 0;
  }

  // The union of both sets, which may overlap.
  SetRef unite(SetRef a, SetRef b) {
    // Room first, so that the runs read stay in place; doubling keeps it rare.
    const std::size_t needed = runs_.size() + a.count + b.count;
    if (needed > runs_.capacity()) runs_.reserve(std::max(needed, 2 * runs_.capacity()));
    const Run* x = runs_.data() + a.offset;
    const Run* xEnd = x + a.count;
    const Run* y = runs_.data() + b.offset;
    const Run* yEnd = y + b.count;
    const auto offset = static_cast<std::uint32_t>(runs_.size());
    std::uint64_t hash = 0;
    Run current{};
    bool open = false;
    while (x != xEnd || y != yEnd) {
      const Run next = (y == yEnd || (x != xEnd && x->first < y->first)) ? *x++ : *y++;
      if (open && next.first <= std::uint64_t{current.last} + 1) {
        current.last = std::max(current.last, next.last);
        continue;
      }
      if (open) {
        hash += hashes_.of(current);
        runs_.push_back(current);
      }
      current = next;
      open = true;
    }
    if (open) {
      hash += hashes_.of(current);
      runs_.push_back(current);
    }
    garbage_ += a.count + b.count;
    return {hash, offset, static_cast<std::uint32_t>(runs_.size() - offset)};
  }

  void release(SetRef set) { garbage_ += set.count; }

  // Copies the sets of the slots still in the list into fresh storage when the
  // garbage outweighs them.
  void compactIfWasteful(std::vector<Slot>& slots) {
    if (garbage_ < 4096 || 2 * garbage_ < runs_.size()) return;
    std::vector<Run> kept;
    kept.reserve(runs_.size() - garbage_);
    for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) {
      for (SetRef& set : slots[slot].sets) {
        const auto offset = static_cast<std::uint32_t>(kept.size());
        kept.insert(kept.end(), runs_.begin() + set.offset, runs_.begin() + set.offset + set.count);
        set.offset = offset;
      }
    }
    runs_ = std::move(kept);
    garbage_ = 0;
  }

 private:
  MemberHashes hashes_;
  std::vector<Run> runs_;
  std::size_t garbage_ = 0;
};

// For one role, the areas in the list at the start of a pass grouped by equal
// set, each group's slots in list order. During the pass only areas after the
// one being grown are looked up, and those keep their sets from the start of the
// pass until they leave, so the groups need no update other than removals.
class RoleIndex {
 public:
  // Builds the groups; returns whether any group has two slots.
  bool build(const RunStore& store, const std::vector<Slot>& slots, int role, std::uint32_t live) {
    role_ = role;
    if (groupOf_.size() < slots.size()) {
      groupOf_.resize(slots.size());
      holderAt_.resize(slots.size());
    }
    std::size_t tableSize = 16;
    while (tableSize < 2 * std::size_t{live}) tableSize *= 2;
    table_.assign(tableSize, noSlot);
    groupHash_.clear();
    groupFirst_.clear();
    groupSize_.clear();
    bool shared = false;
    for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) {
      const SetRef set = slots[slot].sets[role];
      std::size_t place = set.hash & (tableSize - 1);
      std::uint32_t group = noSlot;
      for (; table_[place] != noSlot; place = (place + 1) & (tableSize - 1)) {
        const std::uint32_t candidate = table_[place];
        if (groupHash_[candidate] == set.hash && store.equal(slots[groupFirst_[candidate]].sets[role], set)) {
          group = candidate;
          break;
        }
      }
      if (group == noSlot) {
        group = static_cast<std::uint32_t>(groupHash_.size());
        table_[place] = group;
        groupHash_.push_back(set.hash);
        groupFirst_.push_back(slot);
        groupSize_.push_back(0);
      }
      shared = shared || groupSize_[group] != 0;
      ++groupSize_[group];
      groupOf_[slot] = group;
    }
    // Each group's slots, then an end mark that never leaves.
    begin_.resize(groupSize_.size() + 1);
    std::uint32_t at = 0;
    for (std::size_t group = 0; group < groupSize_.size(); ++group) {
      begin_[group] = at;
      at += groupSize_[group] + 1;
    }
    begin_[groupSize_.size()] = at;
    holders_.assign(at, noSlot);
    skip_.resize(at);
    for (std::uint32_t i = 0; i < at; ++i) skip_[i] = i;
    std::vector<std::uint32_t>& filled = groupSize_;
    std::fill(filled.begin(), filled.end(), 0);
    for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) {
      const std::uint32_t group = groupOf_[slot];
      const std::uint32_t place = begin_[group] + filled[group]++;
      holders_[place] = slot;
      holderAt_[slot] = place;
    }
    return shared;
  }

  std::uint32_t groupOf(std::uint32_t slot) const { return groupOf_[slot]; }

  // The first slot of the group after `after` that is still in the list, or noSlot.
  std::uint32_t firstAfter(std::uint32_t group, std::uint32_t after) {
    if (group == noSlot) return noSlot;
    const std::uint32_t* first = holders_.data() + begin_[group];
    const std::uint32_t* last = holders_.data() + begin_[group + 1] - 1;
    const auto place = static_cast<std::uint32_t>(std::upper_bound(first, last, after) - holders_.data());
    return holders_[live(place)];
  }

  // The group of the pass whose set equals `set` and that has a slot after
  // `after`, or noSlot: that slot still holds the set it had at the start.
  std::uint32_t groupAfter(const RunStore& store, const std::vector<Slot>& slots, SetRef set, std::uint32_t after) {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t place = set.hash & mask; table_[place] != noSlot; place = (place + 1) & mask) {
      const std::uint32_t group = table_[place];
      if (groupHash_[group] != set.hash) continue;
      const std::uint32_t slot = firstAfter(group, after);
      if (slot != noSlot && store.equal(slots[slot].sets[role_], set)) return group;
    }
    return noSlot;
  }

  void remove(std::uint32_t slot) { skip_[holderAt_[slot]] = holderAt_[slot] + 1; }

 private:
  // The first place at or after `place` whose slot is still in the list, halving
  // the paths walked through removed ones.
  std::uint32_t live(std::uint32_t place) {
    while (skip_[place] != place) {
      skip_[place] = skip_[skip_[place]];
      place = skip_[place];
    }
    return place;
  }

  int role_ = 0;
  std::vector<std::uint32_t> groupOf_;
  std::vector<std::uint32_t> holderAt_;
  std::vector<std::uint32_t> table_;
  std::vector<std::uint64_t> groupHash_;
  std::vector<std::uint32_t> groupFirst_;
  std::vector<std::uint32_t> groupSize_;
  std::vector<std::uint32_t> begin_;
  std::vector<std::uint32_t> holders_;
  std::vector<std::uint32_t> skip_;
};

void writeLine(std::string_view text) {
  out().text(text);
  out().endLine();
}

}  // namespace

foundation::String RejectArea::toText() const {
  foundation::String text = monsterSectors.toText();
  text += " : ";
  text += playerSectors.toText();
  return text;
}

std::uint32_t sectorCountForLength(std::uint64_t length) {
  const std::uint64_t bits = 8 * length;
  auto sectors = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(bits)));
  while (sectors * sectors > bits) --sectors;
  while ((sectors + 1) * (sectors + 1) <= bits) ++sectors;
  return static_cast<std::uint32_t>(sectors);
}

void RejectTable::read(wad::WadFile& file, const wad::DirEntry& entry) {
  const wad::KeepPosition keep(file);
  file.seek(entry.diskStart);
  const std::uint32_t length = entry.diskLength;
  numberOfSectors_ = sectorCountForLength(length);
  if (length == 0) {
    out().text("(REJECT length = 0\n");
  } else if (length < 4) {
    out().text("(Small REJECT byte length = ");
    out().decimal(length);
    out().text("\nCorrect calculation of number of sectors is not guaranteed.\n");
  }
  if (length == 0) {
    bits_.resize(0);
    return;
  }
  // Only the bytes the file holds are given room; when the lump runs past the end
  // the strict read stops the program before anything is analysed.
  bits_.resize(static_cast<std::uint32_t>(wad::lumpBytesInside(file, entry)));
  file.read(bits_.data(), length);
}

void RejectTable::assign(std::span<const std::uint8_t> bytes) {
  numberOfSectors_ = sectorCountForLength(bytes.size());
  bits_.resize(static_cast<std::uint32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), bits_.begin());
}

namespace {

// One rectangle of the scan: monster sectors first..last by player sectors
// first..last.
struct Rectangle {
  std::uint32_t firstMonster;
  std::uint32_t lastMonster;
  std::uint32_t firstPlayer;
  std::uint32_t lastPlayer;
};

// Sets (or clears) the bits first..first+count-1 of a row of words.
void markRun(std::uint64_t* row, std::size_t first, std::uint64_t count, bool set) {
  std::uint64_t* word = row + first / 64;
  unsigned shift = first % 64;
  while (count > 0) {
    const std::uint64_t span = std::min<std::uint64_t>(64 - shift, count);
    const std::uint64_t mask = (span == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << span) - 1) << shift;
    *word = set ? *word | mask : *word & ~mask;
    ++word;
    count -= span;
    shift = 0;
  }
}

// The rectangles of the row-major scan, in the order found. A rectangle from
// pair (m0, p0) grows over the following monster sectors while their pair with
// p0 is set, then over the following player sectors while every row allows.
//
// Pairs taken by earlier rectangles are never looked at again. Below row m0, no
// pair of the rectangle's columns can have been taken (a rectangle taking one
// would reach up through row m0 and would have taken the pair of row m0 too), so
// the growth downwards reads the matrix as it was read, through its transposed
// copy. Rectangles are disjoint: the pairs of the current row taken from above
// are one mask, updated as rectangles begin and end.
std::vector<Rectangle> findRectangles(const foundation::ByteBuffer& bits, std::uint32_t numberOfSectors) {
  const std::size_t sectors = numberOfSectors;
  const BitMatrix matrix(bits, numberOfSectors);
  const BitMatrix columns = matrix.transposed();
  const std::size_t words = matrix.wordsPerRow();
  std::vector<std::uint64_t> taken(words, 0);
  std::vector<std::uint64_t> row(words, 0);
  // The rectangles that end on each row, chained, to leave the mask after it.
  constexpr std::uint32_t none = UINT32_MAX;
  std::vector<std::uint32_t> endingOn(sectors, none);
  std::vector<std::uint32_t> nextEnding;
  std::vector<Rectangle> rectangles;
  for (std::size_t firstMonster = 0; firstMonster < sectors; ++firstMonster) {
    if (firstMonster > 0) {
      for (std::uint32_t r = endingOn[firstMonster - 1]; r != none; r = nextEnding[r]) {
        const Rectangle& ended = rectangles[r];
        markRun(taken.data(), ended.firstPlayer, ended.lastPlayer - ended.firstPlayer + 1, false);
      }
    }
    const std::uint64_t* original = matrix.row(firstMonster);
    for (std::size_t word = 0; word < words; ++word) row[word] = original[word] & ~taken[word];
    for (std::size_t word = 0; word < words; ++word) {
      while (row[word] != 0) {
        const std::size_t firstPlayer = word * 64 + static_cast<std::size_t>(std::countr_zero(row[word]));
        const std::size_t below = sectors - firstMonster - 1;
        const std::uint64_t height = columns.runLength(firstPlayer, firstMonster + 1, below);
        // This row's run, then the columns whose pairs below are all set.
        std::uint64_t width = BitMatrix::runLength(row.data(), firstPlayer, sectors - firstPlayer);
        if (height > 0) {
          for (std::uint64_t column = 1; column < width; ++column) {
            if (columns.runLength(firstPlayer + column, firstMonster + 1, height) != height) {
              width = column;
              break;
            }
          }
        }
        markRun(row.data(), firstPlayer, width, false);
        const auto index = static_cast<std::uint32_t>(rectangles.size());
        const std::size_t lastMonster = firstMonster + height;
        rectangles.push_back({static_cast<std::uint32_t>(firstMonster), static_cast<std::uint32_t>(lastMonster),
                              static_cast<std::uint32_t>(firstPlayer),
                              static_cast<std::uint32_t>(firstPlayer + width - 1)});
        nextEnding.push_back(endingOn[lastMonster]);
        endingOn[lastMonster] = index;
        if (height > 0) markRun(taken.data(), firstPlayer, width, true);
      }
    }
  }
  return rectangles;
}

// Runs the merge passes over slots numbered in list order (slot 0 first); the
// slots left are those reached from slot 0 through `next`.
void mergeSlots(RunStore& store, std::vector<Slot>& slots) {
  auto live = static_cast<std::uint32_t>(slots.size());
  RoleIndex index[2];
  while (live >= 2) {
    // A pass can merge only when two areas share a set.
    const bool monstersShared = index[0].build(store, slots, 0, live);
    const bool playersShared = index[1].build(store, slots, 1, live);
    if (!monstersShared && !playersShared) return;
    bool merged = false;
    // The first slot never leaves: only areas after the one being grown do.
    for (std::uint32_t grown = 0; grown != noSlot; grown = slots[grown].next) {
      // Areas up to `after` have been compared with this one in this pass.
      std::uint32_t after = grown;
      std::uint32_t groups[2] = {index[0].groupOf(grown), index[1].groupOf(grown)};
      for (;;) {
        const std::uint32_t sameMonsters = index[0].firstAfter(groups[0], after);
        const std::uint32_t samePlayers = index[1].firstAfter(groups[1], after);
        const std::uint32_t other = std::min(sameMonsters, samePlayers);
        if (other == noSlot) break;
        // Equal monster sets unite the player sets, else the other way round.
        const int role = other == sameMonsters ? 1 : 0;
        store.compactIfWasteful(slots);
        Slot& area = slots[grown];
        const Slot removed = slots[other];
        area.sets[role] = store.unite(area.sets[role], removed.sets[role]);
        store.release(removed.sets[1 - role]);
        index[0].remove(other);
        index[1].remove(other);
        slots[removed.prev].next = removed.next;
        if (removed.next != noSlot) slots[removed.next].prev = removed.prev;
        --live;
        merged = true;
        // The area that moves into the removed one's place is passed over.
        if (removed.next == noSlot) break;
        after = removed.next;
        groups[role] = index[role].groupAfter(store, slots, area.sets[role], after);
      }
    }
    if (!merged) return;
  }
}

void linkSlots(std::vector<Slot>& slots) {
  for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
    slots[slot].next = slot + 1 < slots.size() ? slot + 1 : noSlot;
    slots[slot].prev = slot == 0 ? noSlot : slot - 1;
  }
}

// The members of a bit array as maximal runs.
std::vector<Run> runsOf(const BitArray& set) {
  std::vector<Run> runs;
  const std::int64_t last = set.lastSet();
  for (std::int64_t member = set.firstSet(); member >= 0 && member <= last; ++member) {
    if (!set.test(member)) continue;
    const auto first = static_cast<std::uint32_t>(member);
    while (member + 1 <= last && set.test(member + 1)) ++member;
    runs.push_back({first, static_cast<std::uint32_t>(member)});
  }
  return runs;
}

BitArray bitArrayOf(std::span<const Run> runs) {
  BitArray set;
  for (const Run run : runs) set.setRange(run.first, run.last);
  return set;
}

// "{0..2,4,5,7}".
void writeSet(std::span<const Run> runs) {
  out().character('{');
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Room for a separator, two 10-digit numbers and "..".
    char* const start = out().reserve(24);
    char* place = start;
    if (i != 0) *place++ = ',';
    place = std::to_chars(place, start + 24, runs[i].first).ptr;
    if (runs[i].last != runs[i].first) {
      if (runs[i].last - runs[i].first >= 2) {
        *place++ = '.';
        *place++ = '.';
      } else {
        *place++ = ',';
      }
      place = std::to_chars(place, start + 24, runs[i].last).ptr;
    }
    out().commit(static_cast<std::size_t>(place - start));
  }
  out().character('}');
}

}  // namespace

void RejectTable::findAreas(RejectAreaList& list) const {
  for (const Rectangle& rectangle : findRectangles(bits_, numberOfSectors_)) {
    RejectArea area;
    area.monsterSectors.setRange(rectangle.firstMonster, rectangle.lastMonster);
    area.playerSectors.setRange(rectangle.firstPlayer, rectangle.lastPlayer);
    list.append(std::move(area));
  }
}

void mergeAreas(RejectAreaList& list) {
  if (list.count() < 2) return;
  std::int64_t largest = -1;
  for (const RejectArea& area : list) {
    largest = std::max({largest, area.monsterSectors.lastSet(), area.playerSectors.lastSet()});
  }
  RunStore store(static_cast<std::uint32_t>(largest + 1));
  std::vector<Slot> slots;
  slots.reserve(list.count());
  for (const RejectArea& area : list) {
    const SetRef monsters = store.add(runsOf(area.monsterSectors));
    slots.push_back({{monsters, store.add(runsOf(area.playerSectors))}, 0, 0});
  }
  list.clear();
  linkSlots(slots);
  mergeSlots(store, slots);
  for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) {
    list.append(RejectArea{bitArrayOf(store.runs(slots[slot].sets[0])), bitArrayOf(store.runs(slots[slot].sets[1]))});
  }
}

void RejectTable::printAnalysis() const {
  writeLine("//");
  writeLine("// The first value or range is the monster sector.");
  writeLine("// The second value or range is the player sector.");
  writeLine("//");
  writeLine("// The following numbers are in decimal.");
  writeLine("//");
  out().text("numberOfSectors = ");
  out().decimal(numberOfSectors_);
  out().endLine();
  writeLine("//");

  const std::vector<Rectangle> rectangles = findRectangles(bits_, numberOfSectors_);
  out().text("// ");
  out().decimal(static_cast<std::int64_t>(rectangles.size()));
  writeLine(" total areas");
  if (rectangles.empty()) {
    writeLine("// All the Reject bits are 0.");
    return;
  }
  RunStore store(numberOfSectors_);
  std::vector<Slot> slots;
  slots.reserve(rectangles.size());
  for (const Rectangle& rectangle : rectangles) {
    const SetRef monsters = store.range(rectangle.firstMonster, rectangle.lastMonster);
    slots.push_back({{monsters, store.range(rectangle.firstPlayer, rectangle.lastPlayer)}, 0, 0});
  }
  linkSlots(slots);
  mergeSlots(store, slots);
  std::int64_t remaining = 0;
  for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) ++remaining;
  out().text("// ");
  out().decimal(remaining);
  writeLine(" total areas after merging");
  writeLine("//");
  for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) {
    writeSet(store.runs(slots[slot].sets[0]));
    out().text(" : ");
    writeSet(store.runs(slots[slot].sets[1]));
    out().endLine();
  }
}

void dumpReject(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel) {
  RejectTable table;
  table.read(file, entry);
  table.printAnalysis();
}

}  // namespace lumpwright::map
