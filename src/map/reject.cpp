#include "map/reject.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "foundation/bytes.hpp"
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
  BitMatrix(std::span<const std::uint8_t> bytes, std::uint32_t sectors)
      : sectors_(sectors), wordsPerRow_((std::size_t{sectors} + 63) / 64), words_(wordsPerRow_ * sectors) {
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
      const std::size_t rows = std::min<std::size_t>(64, sectors_ - 64 * rowWord);
      for (std::size_t columnWord = 0; columnWord < wordsPerRow_; ++columnWord) {
        const std::uint64_t* from = words_.data() + 64 * rowWord * wordsPerRow_ + columnWord;
        for (std::size_t i = 0; i < rows; ++i) block[i] = from[i * wordsPerRow_];
        std::fill(block + rows, block + 64, 0);
        transpose64(block);
        const std::size_t columns = std::min<std::size_t>(64, sectors_ - 64 * columnWord);
        std::uint64_t* to = result.words_.data() + 64 * columnWord * wordsPerRow_ + rowWord;
        for (std::size_t j = 0; j < columns; ++j) to[j * wordsPerRow_] = block[j];
      }
    }
    return result;
  }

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
  // k of word i. Each step swaps the upper part of the first word of a pair with
  // the lower part of the second; the inner loops run over neighbouring words,
  // which the compiler can do several at a time.
  static void transpose64(std::uint64_t block[64]) {
    std::uint64_t mask = 0x00000000ffffffffu;
    for (unsigned j = 32; j != 0; j >>= 1, mask ^= mask << j) {
      for (unsigned base = 0; base < 64; base += 2 * j) {
        for (unsigned k = base; k < base + j; ++k) {
          const std::uint64_t swapped = ((block[k] >> j) ^ block[k + j]) & mask;
          block[k] ^= swapped << j;
          block[k + j] ^= swapped;
        }
      }
    }
  }

  // The 64 bits from bit `at` of the lump, bit 0 the lowest bit of byte 0; bits
  // past the end of the lump read as clear.
  static std::uint64_t load(std::span<const std::uint8_t> bytes, std::uint64_t at) {
    const auto byte = static_cast<std::size_t>(at / 8);
    const unsigned shift = at % 8;
    std::uint64_t value = 0;
    if (byte + 9 <= bytes.size()) {
      value = foundation::readLe64(bytes, byte);
      if (shift != 0) value = (value >> shift) | (std::uint64_t{bytes[byte + 8]} << (64 - shift));
      return value;
    }
    for (std::size_t i = 0; i < 9 && byte + i < bytes.size(); ++i) {
      const std::uint64_t part = bytes[byte + i];
      if (i == 8) {
        if (shift != 0) value |= part << (64 - shift);
      } else {
        value |= (part << (8 * i)) >> shift;
      }
    }
    return value;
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

constexpr std::uint32_t none = UINT32_MAX;

// The sets met while merging, each under a number that every set with the same
// members shares, so that sets compare as numbers. A set is a run of members or
// the union of two sets. Its hash is the sum of its members' hashes, so the
// union of two disjoint sets has the sum of their hashes and is made without a
// look at their members, which are gathered only to tell apart two sets with
// equal hashes and to print them.
class SetPool {
 public:
  // `disjointUnions` promises that every union joins sets without a common
  // member, as the areas of one matrix do; without it unions are formed from the
  // members.
  SetPool(std::uint32_t members, bool disjointUnions)
      : prefix_(std::size_t{members} + 1), recentFrom_(members, Recent{0, none}), disjoint_(disjointUnions) {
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

  std::uint32_t range(std::uint32_t first, std::uint32_t last) {
    // The scan meets the same few runs again and again: the last run from each
    // first member is kept at hand.
    Recent& recent = recentFrom_[first];
    if (recent.set == none || recent.last != last) {
      recent = {last, intern(prefix_[std::size_t{last} + 1] - prefix_[first], {first, last, true})};
    }
    return recent.set;
  }

  // Takes runs in increasing order, neither touching nor overlapping, at least one.
  std::uint32_t fromRuns(std::span<const Run> runs) {
    std::uint32_t set = range(runs[0].first, runs[0].last);
    for (std::size_t i = 1; i < runs.size(); ++i) set = joined(set, range(runs[i].first, runs[i].last));
    return set;
  }

  std::uint32_t unite(std::uint32_t a, std::uint32_t b) {
    if (disjoint_) return joined(a, b);
    if (a == b) return a;
    std::vector<Run> both = runs(a);
    const std::vector<Run>& other = runs(b);
    both.insert(both.end(), other.begin(), other.end());
    std::sort(both.begin(), both.end(), [](Run x, Run y) { return x.first < y.first; });
    coalesce(both);
    return fromRuns(both);
  }

  std::uint32_t count() const { return static_cast<std::uint32_t>(nodes_.size()); }

  // The members of a set as maximal runs in increasing order; valid until the
  // next call.
  const std::vector<Run>& runs(std::uint32_t set) {
    gather(nodes_[set], first_);
    return first_;
  }

 private:
  // A run `first`..`last`, or the union of the sets numbered `first` and `last`.
  struct Node {
    std::uint32_t first;
    std::uint32_t last;
    bool isRun;
  };

  // A place of the table: the upper half of a set's hash, to pass over most
  // other sets without a look at them, and the set's number.
  struct Place {
    std::uint32_t hashHigh;
    std::uint32_t set;
  };

  std::uint32_t joined(std::uint32_t a, std::uint32_t b) { return intern(hashes_[a] + hashes_[b], {a, b, false}); }

  // The number of the set with the node's members: an equal set's, or a new one.
  std::uint32_t intern(std::uint64_t hash, const Node& node) {
    if (2 * (nodes_.size() + 1) > table_.size()) rehash(std::max<std::size_t>(64, 2 * table_.size()));
    const std::size_t mask = table_.size() - 1;
    const auto high = static_cast<std::uint32_t>(hash >> 32);
    std::size_t place = hash & mask;
    for (; table_[place].set != none; place = (place + 1) & mask) {
      const Place held = table_[place];
      if (held.hashHigh == high && hashes_[held.set] == hash && sameMembers(nodes_[held.set], node)) return held.set;
    }
    const auto set = static_cast<std::uint32_t>(nodes_.size());
    table_[place] = {high, set};
    nodes_.push_back(node);
    hashes_.push_back(hash);
    return set;
  }

  void rehash(std::size_t size) {
    table_.assign(size, Place{0, none});
    const std::size_t mask = size - 1;
    for (std::uint32_t set = 0; set < nodes_.size(); ++set) {
      std::size_t place = hashes_[set] & mask;
      while (table_[place].set != none) place = (place + 1) & mask;
      table_[place] = {static_cast<std::uint32_t>(hashes_[set] >> 32), set};
    }
  }

  bool sameMembers(const Node& x, const Node& y) {
    if (x.isRun && y.isRun) return x.first == y.first && x.last == y.last;
    // Unions of the same two sets are equal without a look at their members.
    if (!x.isRun && !y.isRun &&
        ((x.first == y.first && x.last == y.last) || (x.first == y.last && x.last == y.first))) {
      return true;
    }
    gather(x, first_);
    gather(y, second_);
    return first_.size() == second_.size() &&
           std::memcmp(first_.data(), second_.data(), first_.size() * sizeof(Run)) == 0;
  }

  // The runs under a node, sorted and joined where they touch or overlap.
  void gather(const Node& node, std::vector<Run>& runs) {
    runs.clear();
    stack_.clear();
    const Node* at = &node;
    for (;;) {
      if (at->isRun) {
        runs.push_back({at->first, at->last});
        if (stack_.empty()) break;
        at = &nodes_[stack_.back()];
        stack_.pop_back();
      } else {
        stack_.push_back(at->last);
        at = &nodes_[at->first];
      }
    }
    if (runs.size() > 1) {
      // Unions mostly add runs after those they have, so the runs often come in order.
      const auto byFirst = [](Run x, Run y) { return x.first < y.first; };
      if (!std::is_sorted(runs.begin(), runs.end(), byFirst)) std::sort(runs.begin(), runs.end(), byFirst);
      coalesce(runs);
    }
  }

  static void coalesce(std::vector<Run>& runs) {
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

  // The last run interned from a first member, and its number.
  struct Recent {
    std::uint32_t last;
    std::uint32_t set;
  };

  std::vector<std::uint64_t> prefix_;
  std::vector<Recent> recentFrom_;
  bool disjoint_;
  std::vector<Node> nodes_;
  std::vector<std::uint64_t> hashes_;
  std::vector<Place> table_;
  std::vector<std::uint32_t> stack_;
  std::vector<Run> first_;
  std::vector<Run> second_;
};

// One area during merging: the numbers of its monster set (role 0) and its
// player set (role 1), and its neighbours among the areas still in the list.
// Slots are numbered in list order, which removals keep.
struct Slot {
  std::uint32_t sets[2];
  std::uint32_t next;
  std::uint32_t prev;
};

// For one role, the areas in the list at the start of a pass grouped by set,
// each group's slots in list order. During the pass only areas after the one
// being grown are looked up, and those keep their sets from the start of the
// pass until they leave, so the groups need no update other than removals.
class PassGroups {
 public:
  // Builds the groups from slots numbered one after the other in list order;
  // returns whether any group has two slots.
  bool build(const std::vector<Slot>& slots, int role, std::uint32_t setCount) {
    ++pass_;
    if (groups_.size() < setCount) groups_.resize(setCount, Group{0, 0, 0});
    holderAt_.resize(slots.size());
    held_.clear();
    bool shared = false;
    for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
      Group& group = groups_[slots[slot].sets[role]];
      if (group.pass != pass_) {
        group = {pass_, 0, 0};
        held_.push_back(slots[slot].sets[role]);
      } else {
        shared = true;
      }
      ++group.end;
    }
    // Each group's slots, then an end mark that never leaves.
    std::uint32_t at = 0;
    for (const std::uint32_t set : held_) {
      Group& group = groups_[set];
      group.begin = at;
      at += group.end + 1;
      group.end = group.begin;
    }
    holders_.resize(at);
    for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
      Group& group = groups_[slots[slot].sets[role]];
      holderAt_[slot] = group.end;
      holders_[group.end] = {slot, group.end};
      ++group.end;
    }
    for (const std::uint32_t set : held_) holders_[groups_[set].end] = {none, groups_[set].end};
    return shared;
  }

  // The first slot after `after`, still in the list, that held `set` at the start
  // of the pass, or none.
  std::uint32_t firstAfter(std::uint32_t set, std::uint32_t after) {
    if (set >= groups_.size() || groups_[set].pass != pass_) return none;
    const Holder* first = holders_.data() + groups_[set].begin;
    const Holder* last = holders_.data() + groups_[set].end;
    const Holder* found =
        std::upper_bound(first, last, after, [](std::uint32_t slot, Holder holder) { return slot < holder.slot; });
    return holders_[live(static_cast<std::uint32_t>(found - holders_.data()))].slot;
  }

  // The place of a slot in its group.
  std::uint32_t placeOf(std::uint32_t slot) const { return holderAt_[slot]; }
  // From `place` on in its group, the first place whose slot is still in the list
  // and comes after `after`; the group's end mark, whose slot is none, if no
  // place does.
  std::uint32_t placeAfter(std::uint32_t place, std::uint32_t after) {
    place = live(place);
    while (holders_[place].slot <= after) place = live(place + 1);
    return place;
  }
  std::uint32_t slotAt(std::uint32_t place) const { return holders_[place].slot; }

  void remove(std::uint32_t slot) { holders_[holderAt_[slot]].skip = holderAt_[slot] + 1; }

 private:
  // The slots of one set in the pass: holders begin..end - 1, then the end mark.
  struct Group {
    std::uint32_t pass;
    std::uint32_t begin;
    std::uint32_t end;
  };
  // A slot of a group, and the place to go on from when it has left the list:
  // its own place while it is in the list.
  struct Holder {
    std::uint32_t slot;
    std::uint32_t skip;
  };

  // The first place at or after `place` whose slot is still in the list, halving
  // the paths walked through removed ones.
  std::uint32_t live(std::uint32_t place) {
    while (holders_[place].skip != place) {
      holders_[place].skip = holders_[holders_[place].skip].skip;
      place = holders_[place].skip;
    }
    return place;
  }

  std::uint32_t pass_ = 0;
  std::vector<Group> groups_;
  std::vector<std::uint32_t> held_;
  std::vector<std::uint32_t> holderAt_;
  std::vector<Holder> holders_;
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
inline void markRun(std::uint64_t* row, std::size_t first, std::uint64_t count, bool set) {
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

// Whether the bits from..from+count-1 of a row of words are all set.
inline bool allSet(const std::uint64_t* row, std::size_t from, std::uint64_t count) {
  const unsigned shift = from % 64;
  if (shift + count <= 64) {
    const std::uint64_t mask = (count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1) << shift;
    return (row[from / 64] & mask) == mask;
  }
  return BitMatrix::runLength(row, from, count) == count;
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
template <typename Emit>
void findRectangles(const foundation::ByteBuffer& bits, std::uint32_t numberOfSectors, Emit&& emit) {
  const std::size_t sectors = numberOfSectors;
  const BitMatrix matrix(std::span<const std::uint8_t>(bits.begin(), bits.count()), numberOfSectors);
  const BitMatrix columns = matrix.transposed();
  const std::size_t words = matrix.wordsPerRow();
  std::vector<std::uint64_t> taken(words, 0);
  std::vector<std::uint64_t> row(words, 0);
  // The player runs of the rectangles taller than one row, chained by the row
  // they end on, to leave the mask after it.
  struct Tall {
    std::uint32_t firstPlayer;
    std::uint32_t width;
    std::uint32_t next;
  };
  std::vector<std::uint32_t> endingOn(sectors, none);
  std::vector<Tall> tall;
  for (std::size_t firstMonster = 0; firstMonster < sectors; ++firstMonster) {
    if (firstMonster > 0) {
      for (std::uint32_t r = endingOn[firstMonster - 1]; r != none; r = tall[r].next) {
        markRun(taken.data(), tall[r].firstPlayer, tall[r].width, false);
      }
    }
    const std::uint64_t* original = matrix.row(firstMonster);
    for (std::size_t word = 0; word < words; ++word) row[word] = original[word] & ~taken[word];
    const std::size_t below = sectors - firstMonster - 1;
    for (std::size_t word = 0; word < words; ++word) {
      while (row[word] != 0) {
        const std::size_t firstPlayer = word * 64 + static_cast<std::size_t>(std::countr_zero(row[word]));
        const std::uint64_t height = below == 0 ? 0 : columns.runLength(firstPlayer, firstMonster + 1, below);
        // This row's run, then the columns whose pairs below are all set.
        std::uint64_t width = BitMatrix::runLength(row.data(), firstPlayer, sectors - firstPlayer);
        if (height > 0) {
          for (std::uint64_t column = 1; column < width; ++column) {
            if (!allSet(columns.row(firstPlayer + column), firstMonster + 1, height)) {
              width = column;
              break;
            }
          }
        }
        markRun(row.data(), firstPlayer, width, false);
        const std::size_t lastMonster = firstMonster + height;
        emit(Rectangle{static_cast<std::uint32_t>(firstMonster), static_cast<std::uint32_t>(lastMonster),
                       static_cast<std::uint32_t>(firstPlayer), static_cast<std::uint32_t>(firstPlayer + width - 1)});
        if (height > 0) {
          tall.push_back(
              {static_cast<std::uint32_t>(firstPlayer), static_cast<std::uint32_t>(width), endingOn[lastMonster]});
          endingOn[lastMonster] = static_cast<std::uint32_t>(tall.size() - 1);
          markRun(taken.data(), firstPlayer, width, true);
        }
      }
    }
  }
}

void linkSlots(std::vector<Slot>& slots) {
  for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
    slots[slot].next = slot + 1 < slots.size() ? slot + 1 : none;
    slots[slot].prev = slot == 0 ? none : slot - 1;
  }
}

// Runs the merge passes over the areas in list order; leaves in `slots` the
// areas left, in list order. During a pass the slots are linked through `next`
// and `prev`; between passes they are numbered anew, one after the other.
void mergeSlots(SetPool& pool, std::vector<Slot>& slots) {
  linkSlots(slots);
  auto live = static_cast<std::uint32_t>(slots.size());
  PassGroups groups[2];
  while (live >= 2) {
    // A pass can merge only when two areas share a set.
    const bool monstersShared = groups[0].build(slots, 0, pool.count());
    const bool playersShared = groups[1].build(slots, 1, pool.count());
    if (!monstersShared && !playersShared) return;
    bool merged = false;
    // The first slot never leaves: only areas after the one being grown do.
    for (std::uint32_t grown = 0; grown != none; grown = slots[grown].next) {
      // Areas up to `after` have been compared with this one in this pass.
      std::uint32_t after = grown;
      Slot& area = slots[grown];
      // While the area keeps a set it had at the start of the pass, the search
      // for that set goes on through the area's own group from where it was.
      std::uint32_t cursor[2] = {groups[0].placeOf(grown), groups[1].placeOf(grown)};
      bool ownSet[2] = {true, true};
      for (;;) {
        std::uint32_t same[2];
        for (int role = 0; role < 2; ++role) {
          if (ownSet[role]) {
            cursor[role] = groups[role].placeAfter(cursor[role], after);
            same[role] = groups[role].slotAt(cursor[role]);
          } else {
            same[role] = groups[role].firstAfter(area.sets[role], after);
          }
        }
        const std::uint32_t other = std::min(same[0], same[1]);
        if (other == none) break;
        // Equal monster sets unite the player sets, else the other way round.
        const int role = other == same[0] ? 1 : 0;
        const Slot removed = slots[other];
        area.sets[role] = pool.unite(area.sets[role], removed.sets[role]);
        ownSet[role] = false;
        groups[0].remove(other);
        groups[1].remove(other);
        slots[removed.prev].next = removed.next;
        if (removed.next != none) slots[removed.next].prev = removed.prev;
        --live;
        merged = true;
        // The area that moves into the removed one's place is passed over.
        if (removed.next == none) break;
        after = removed.next;
      }
    }
    if (!merged) return;
    // The areas left, numbered anew in list order, so that the next pass goes
    // through them one after the other in memory.
    std::uint32_t kept = 0;
    for (std::uint32_t slot = 0; slot != none; slot = slots[slot].next) slots[kept++] = slots[slot];
    slots.resize(kept);
    linkSlots(slots);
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
    // Room for a separator, two numbers of up to 20 characters and "..".
    char* const start = out().reserve(43);
    char* place = start;
    if (i != 0) *place++ = ',';
    place = foundation::writeDecimal(place, runs[i].first, 0);
    if (runs[i].last != runs[i].first) {
      if (runs[i].last - runs[i].first >= 2) {
        *place++ = '.';
        *place++ = '.';
      } else {
        *place++ = ',';
      }
      place = foundation::writeDecimal(place, runs[i].last, 0);
    }
    out().commit(static_cast<std::size_t>(place - start));
  }
  out().character('}');
}

}  // namespace

void RejectTable::findAreas(RejectAreaList& list) const {
  findRectangles(bits_, numberOfSectors_, [&list](const Rectangle& rectangle) {
    RejectArea area;
    area.monsterSectors.setRange(rectangle.firstMonster, rectangle.lastMonster);
    area.playerSectors.setRange(rectangle.firstPlayer, rectangle.lastPlayer);
    list.append(std::move(area));
  });
}

void mergeAreas(RejectAreaList& list) {
  if (list.count() < 2) return;
  std::int64_t largest = -1;
  for (const RejectArea& area : list) {
    largest = std::max({largest, area.monsterSectors.lastSet(), area.playerSectors.lastSet()});
  }
  // Areas of a list given from outside may overlap.
  SetPool pool(static_cast<std::uint32_t>(largest + 1), false);
  std::vector<Slot> slots;
  slots.reserve(list.count());
  for (const RejectArea& area : list) {
    const std::uint32_t monsters = pool.fromRuns(runsOf(area.monsterSectors));
    slots.push_back({{monsters, pool.fromRuns(runsOf(area.playerSectors))}, 0, 0});
  }
  list.clear();
  mergeSlots(pool, slots);
  for (const Slot& slot : slots) {
    BitArray monsters = bitArrayOf(pool.runs(slot.sets[0]));
    list.append(RejectArea{std::move(monsters), bitArrayOf(pool.runs(slot.sets[1]))});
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

  // Each rectangle of the scan becomes an area of the list at once.
  SetPool pool(numberOfSectors_, true);
  std::vector<Slot> slots;
  findRectangles(bits_, numberOfSectors_, [&pool, &slots](const Rectangle& rectangle) {
    const std::uint32_t monsters = pool.range(rectangle.firstMonster, rectangle.lastMonster);
    slots.push_back({{monsters, pool.range(rectangle.firstPlayer, rectangle.lastPlayer)}, 0, 0});
  });
  out().text("// ");
  out().decimal(static_cast<std::int64_t>(slots.size()));
  writeLine(" total areas");
  if (slots.empty()) {
    writeLine("// All the Reject bits are 0.");
    return;
  }
  mergeSlots(pool, slots);
  out().text("// ");
  out().decimal(static_cast<std::int64_t>(slots.size()));
  writeLine(" total areas after merging");
  writeLine("//");
  for (const Slot& slot : slots) {
    writeSet(pool.runs(slot.sets[0]));
    out().text(" : ");
    writeSet(pool.runs(slot.sets[1]));
    out().endLine();
  }
}

void dumpReject(wad::WadFile& file, const wad::DirEntry& entry, wad::DumpLevel) {
  RejectTable table;
  table.read(file, entry);
  table.printAnalysis();
}

}  // namespace lumpwright::map
