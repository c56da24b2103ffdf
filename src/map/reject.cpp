#include "map/reject.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#include "foundation/output.hpp"
#include "wad/lump_notices.hpp"

namespace lumpwright::map {

using foundation::BitArray;
using foundation::out;

namespace {

// The matrix as 64-bit words for the scan: bit k of the matrix is bit k % 64 of
// word k / 64. Bits beyond n * n are dropped, so the scan never meets them.
class BitMatrix {
 public:
  BitMatrix(const foundation::ByteBuffer& bits, std::uint32_t sectors)
      : total_(std::uint64_t{sectors} * sectors), words_(static_cast<std::size_t>((total_ + 63) / 64)) {
    const std::uint64_t bytes = (total_ + 7) / 8;
    for (std::uint64_t byte = 0; byte < bytes; ++byte) {
      words_[static_cast<std::size_t>(byte >> 3)] |= std::uint64_t{bits.at(static_cast<std::int64_t>(byte))}
                                                     << ((byte & 7) * 8);
    }
    if (total_ % 64 != 0) words_.back() &= (std::uint64_t{1} << (total_ % 64)) - 1;
  }

  std::uint64_t total() const { return total_; }

  bool test(std::uint64_t bit) const { return (words_[static_cast<std::size_t>(bit >> 6)] >> (bit & 63)) & 1; }

  // The first set bit at or after `from`, or total() when there is none.
  std::uint64_t nextSet(std::uint64_t from) const {
    if (from >= total_) return total_;
    auto word = static_cast<std::size_t>(from >> 6);
    std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from & 63));
    while (bits == 0) {
      if (++word == words_.size()) return total_;
      bits = words_[word];
    }
    return std::uint64_t{word} * 64 + static_cast<std::uint64_t>(std::countr_zero(bits));
  }

  // How many consecutive bits from `bit` on are set, counting at most `limit`;
  // the caller keeps bit + limit within the matrix.
  std::uint64_t runLength(std::uint64_t bit, std::uint64_t limit) const {
    std::uint64_t count = 0;
    while (count < limit) {
      const std::uint64_t position = bit + count;
      // Clear bits of the word become ones; the zeros shifted in lie above them.
      const std::uint64_t clear = ~words_[static_cast<std::size_t>(position >> 6)] >> (position & 63);
      if (clear == 0) {
        count += 64 - (position & 63);
      } else {
        count += static_cast<std::uint64_t>(std::countr_zero(clear));
        break;
      }
    }
    return std::min(count, limit);
  }

  void clearRun(std::uint64_t bit, std::uint64_t length) {
    while (length > 0) {
      const unsigned shift = bit & 63;
      const std::uint64_t span = std::min<std::uint64_t>(64 - shift, length);
      const std::uint64_t mask = (span == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << span) - 1) << shift;
      words_[static_cast<std::size_t>(bit >> 6)] &= ~mask;
      bit += span;
      length -= span;
    }
  }

 private:
  std::uint64_t total_;
  std::vector<std::uint64_t> words_;
};

// Every distinct set once: equal sets get the same number, so comparing two sets
// is comparing two numbers.
class SetTable {
 public:
  std::uint32_t intern(BitArray set) {
    const std::size_t hash = set.hash();
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (sets_[it->second] == set) return it->second;
    }
    const auto number = static_cast<std::uint32_t>(sets_.size());
    sets_.push_back(std::move(set));
    byHash_.emplace(hash, number);
    return number;
  }
  // The number of the set first..last, made once for each range.
  std::uint32_t internRange(std::uint32_t first, std::uint32_t last) {
    const auto [it, added] = byRange_.try_emplace((std::uint64_t{first} << 32) | last, 0);
    if (added) {
      BitArray range;
      range.setRange(first, last);
      it->second = intern(std::move(range));
    }
    return it->second;
  }
  const BitArray& operator[](std::uint32_t number) const { return sets_[number]; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(sets_.size()); }

 private:
  std::vector<BitArray> sets_;
  std::unordered_multimap<std::size_t, std::uint32_t> byHash_;
  std::unordered_map<std::uint64_t, std::uint32_t> byRange_;
};

constexpr std::uint32_t noSlot = UINT32_MAX;

// One area during merging: its two set numbers and its neighbours among the
// areas still in the list. Slots are numbered in list order, which removals keep.
struct Slot {
  std::uint32_t monsters;
  std::uint32_t players;
  std::uint32_t next;
  std::uint32_t prev;
};

// For every set number, the slots (in list order) whose set in one role it is.
class Holders {
 public:
  void add(std::uint32_t set, std::uint32_t slot) {
    if (set >= slots_.size()) slots_.resize(set + 1);
    slots_[set].insert(slots_[set].end(), slot);
  }
  void remove(std::uint32_t set, std::uint32_t slot) { slots_[set].erase(slot); }
  // The first slot after `after` holding `set`, or noSlot.
  std::uint32_t firstAfter(std::uint32_t set, std::uint32_t after) const {
    const auto it = slots_[set].upper_bound(after);
    return it == slots_[set].end() ? noSlot : *it;
  }

 private:
  std::vector<std::set<std::uint32_t>> slots_;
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

bool RejectTable::isRejected(std::uint32_t monster, std::uint32_t player) const {
  const std::uint64_t bit = std::uint64_t{monster} * numberOfSectors_ + player;
  return (bits_.at(static_cast<std::int64_t>(bit / 8)) & (1u << (bit % 8))) != 0;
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

std::vector<Rectangle> findRectangles(const foundation::ByteBuffer& bits, std::uint32_t numberOfSectors) {
  const std::uint64_t sectors = numberOfSectors;
  BitMatrix matrix(bits, numberOfSectors);
  std::vector<Rectangle> rectangles;
  for (std::uint64_t bit = matrix.nextSet(0); bit < matrix.total(); bit = matrix.nextSet(bit + 1)) {
    const std::uint64_t firstMonster = bit / sectors;
    const std::uint64_t firstPlayer = bit % sectors;
    // Over the following monster sectors while the player range is the one sector;
    // the rows already taken are known to be set.
    std::uint64_t lastMonster = firstMonster;
    while (lastMonster + 1 < sectors && matrix.test((lastMonster + 1) * sectors + firstPlayer)) ++lastMonster;
    // Then over as many player sectors as every one of those rows allows.
    std::uint64_t width = sectors - firstPlayer;
    for (std::uint64_t monster = firstMonster; monster <= lastMonster && width > 1; ++monster) {
      width = matrix.runLength(monster * sectors + firstPlayer, width);
    }
    for (std::uint64_t monster = firstMonster; monster <= lastMonster; ++monster) {
      matrix.clearRun(monster * sectors + firstPlayer, width);
    }
    rectangles.push_back({static_cast<std::uint32_t>(firstMonster), static_cast<std::uint32_t>(lastMonster),
                          static_cast<std::uint32_t>(firstPlayer),
                          static_cast<std::uint32_t>(firstPlayer + width - 1)});
  }
  return rectangles;
}

// Runs the merge passes over slots numbered in list order (slot 0 first); the
// slots left are those reached from slot 0 through `next`.
void mergeSlots(SetTable& sets, std::vector<Slot>& slots) {
  if (slots.size() < 2) return;
  Holders monsterHolders;
  Holders playerHolders;
  for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
    monsterHolders.add(slots[slot].monsters, slot);
    playerHolders.add(slots[slot].players, slot);
  }

  bool merged = true;
  while (merged) {
    merged = false;
    // The first slot never leaves: only areas after the one being grown do.
    for (std::uint32_t grown = 0; grown != noSlot; grown = slots[grown].next) {
      Slot& area = slots[grown];
      // Areas up to `after` have been compared with this one in this pass.
      std::uint32_t after = grown;
      for (;;) {
        const std::uint32_t sameMonsters = monsterHolders.firstAfter(area.monsters, after);
        const std::uint32_t samePlayers = playerHolders.firstAfter(area.players, after);
        const std::uint32_t other = std::min(sameMonsters, samePlayers);
        if (other == noSlot) break;
        const Slot removed = slots[other];
        if (other == sameMonsters) {
          BitArray united = sets[area.players];
          united.unite(sets[removed.players]);
          playerHolders.remove(area.players, grown);
          area.players = sets.intern(std::move(united));
          playerHolders.add(area.players, grown);
        } else {
          BitArray united = sets[area.monsters];
          united.unite(sets[removed.monsters]);
          monsterHolders.remove(area.monsters, grown);
          area.monsters = sets.intern(std::move(united));
          monsterHolders.add(area.monsters, grown);
        }
        monsterHolders.remove(removed.monsters, other);
        playerHolders.remove(removed.players, other);
        slots[removed.prev].next = removed.next;
        if (removed.next != noSlot) slots[removed.next].prev = removed.prev;
        merged = true;
        // The area that moves into the removed one's place is passed over.
        if (removed.next == noSlot) break;
        after = removed.next;
      }
    }
  }
}

void linkSlots(std::vector<Slot>& slots) {
  for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
    slots[slot].next = slot + 1 < slots.size() ? slot + 1 : noSlot;
    slots[slot].prev = slot == 0 ? noSlot : slot - 1;
  }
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
  SetTable sets;
  std::vector<Slot> slots;
  slots.reserve(list.count());
  for (RejectArea& area : list) {
    const std::uint32_t monsters = sets.intern(std::move(area.monsterSectors));
    slots.push_back({monsters, sets.intern(std::move(area.playerSectors)), 0, 0});
  }
  list.clear();
  linkSlots(slots);
  mergeSlots(sets, slots);
  for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) {
    list.append(RejectArea{sets[slots[slot].monsters], sets[slots[slot].players]});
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

  // The areas as set numbers: a range that many areas share is made once.
  const std::vector<Rectangle> rectangles = findRectangles(bits_, numberOfSectors_);
  out().text("// ");
  out().decimal(static_cast<std::int64_t>(rectangles.size()));
  writeLine(" total areas");
  if (rectangles.empty()) {
    writeLine("// All the Reject bits are 0.");
    return;
  }
  SetTable sets;
  std::vector<Slot> slots;
  slots.reserve(rectangles.size());
  for (const Rectangle& rectangle : rectangles) {
    const std::uint32_t monsters = sets.internRange(rectangle.firstMonster, rectangle.lastMonster);
    slots.push_back({monsters, sets.internRange(rectangle.firstPlayer, rectangle.lastPlayer), 0, 0});
  }
  linkSlots(slots);
  mergeSlots(sets, slots);
  std::int64_t remaining = 0;
  for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) ++remaining;
  out().text("// ");
  out().decimal(remaining);
  writeLine(" total areas after merging");
  writeLine("//");
  // Each set's text is made once, however many areas print it.
  std::vector<foundation::String> texts(sets.size());
  std::vector<bool> made(sets.size(), false);
  auto textOf = [&](std::uint32_t set) -> const foundation::String& {
    if (!made[set]) {
      texts[set] = sets[set].toText();
      made[set] = true;
    }
    return texts[set];
  };
  for (std::uint32_t slot = 0; slot != noSlot; slot = slots[slot].next) {
    out().text(textOf(slots[slot].monsters).view());
    out().text(" : ");
    out().text(textOf(slots[slot].players).view());
    out().endLine();
  }
}

void dumpReject(wad::WadFile& file, const wad::DirEntry& entry, driver::DumpLevel) {
  RejectTable table;
  table.read(file, entry);
  table.printAnalysis();
}

}  // namespace lumpwright::map
