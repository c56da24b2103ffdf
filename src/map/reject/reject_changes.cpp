/*
 * Compares two REJECT tables straight from their packed bytes. A row starts at a bit that depends
 * on its own table's sector count, so both sides are first realigned into 64-bit words where bit i
 * stands for the same player sector. Their differences become runs of sectors for the caller's
 * callback. Bits past the square belong to no pair and are compared apart, by their tail lines.
 */
#include "map/reject/reject_changes.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

namespace lumpwright::map {

namespace {

// The eight bytes from `at`, little-endian, those past `size` zero.
std::uint64_t wordAt(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t at) {
  std::uint64_t word = 0;
  if (at + 8 <= size) {
    std::uint8_t copy[8];
    std::memcpy(copy, bytes + at, 8);
    for (int i = 7; i >= 0; --i) word = word << 8 | copy[i];
    return word;
  }
  for (std::uint64_t i = at; i < size && i < at + 8; ++i) word |= std::uint64_t{bytes[i]} << (8 * (i - at));
  return word;
}

// Up to 64 bits from bit `first` of a table's bytes, bit 0 the lowest of byte 0.
std::uint64_t bitsAt(const RejectTable& table, std::uint64_t first, std::uint32_t count) {
  const std::uint8_t* bytes = table.bits().begin();
  const std::uint64_t size = table.bits().count();
  const std::uint64_t byte = first / 8;
  const auto shift = static_cast<unsigned>(first % 8);
  std::uint64_t word = wordAt(bytes, size, byte) >> shift;
  // The first word lacks its top `shift` bits: bit 70 is byte 8 with shift 6, so six bits come
  // from byte 16 on. At shift 0 none are missing, and shifting by 64 would be undefined.
  if (shift != 0) word |= wordAt(bytes, size, byte + 8) << (64 - shift);
  return count >= 64 ? word : word & ((std::uint64_t{1} << count) - 1);
}

// The 64 pairs of row `monster` from player sector `player` on, clear past
// the table's sector count.
std::uint64_t rowBits(const RejectTable& table, std::uint32_t monster, std::uint32_t player) {
  const std::uint32_t sectors = table.numberOfSectors();
  if (monster >= sectors || player >= sectors) return 0;
  // The count stops at the row's end, or the next monster's pairs would follow: with 100 sectors,
  // player 64 reads 36 bits.
  return bitsAt(table, std::uint64_t{monster} * sectors + player, std::min<std::uint32_t>(64, sectors - player));
}

// Adds the players of the set bits of `bits`, the first standing for player
// `base`, to the runs.
void addPlayers(std::vector<SectorRun>& runs, std::uint64_t bits, std::uint32_t base) {
  while (bits != 0) {
    const auto player = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    bits &= bits - 1;
    // Runs carry over between calls, so players 63 and 64 join across words; this needs calls in
    // ascending order of `base`.
    if (!runs.empty() && runs.back().last + 1 == player) {
      runs.back().last = player;
    } else {
      runs.push_back({player, player});
    }
  }
}

}  // namespace

void forEachChangedMonster(const RejectTable& before, const RejectTable& after,
                           const std::function<void(const MonsterChanges&)>& visit) {
  const std::uint32_t sectors = std::max(before.numberOfSectors(), after.numberOfSectors());
  MonsterChanges changes;
  for (std::uint32_t monster = 0; monster < sectors; ++monster) {
    // The vectors are reused for each monster: `visit` must copy what it wants to keep.
    changes.cleared.clear();
    changes.set.clear();
    for (std::uint64_t player = 0; player < sectors; player += 64) {
      const auto from = static_cast<std::uint32_t>(player);
      const std::uint64_t was = rowBits(before, monster, from);
      const std::uint64_t is = rowBits(after, monster, from);
      if (was == is) continue;
      addPlayers(changes.cleared, was & ~is, from);
      addPlayers(changes.set, is & ~was, from);
    }
    if (changes.cleared.empty() && changes.set.empty()) continue;
    changes.monster = monster;
    visit(changes);
  }
}

bool tailsDiffer(const RejectTable& before, const RejectTable& after) {
  const auto tailOf = [](const RejectTable& table) {
    const std::span<const std::uint8_t> bytes(table.bits().begin(), table.bits().count());
    return rejectTailLine(bytes);
  };
  const auto clear = [](const RejectTable& table) {
    const std::uint64_t square = std::uint64_t{table.numberOfSectors()} * table.numberOfSectors();
    const std::uint64_t bits = std::uint64_t{8} * table.bits().count();
    // With 12 bytes the square is 9 * 9 = 81 bits, leaving bits 81 to 95 to test.
    for (std::uint64_t at = square; at < bits; at += 64) {
      if (bitsAt(table, at, static_cast<std::uint32_t>(std::min<std::uint64_t>(64, bits - at))) != 0) return false;
    }
    return true;
  };
  // Clear tails count as equal even where the lumps differ in length, so the text is compared only
  // when a bit is set.
  return !(clear(before) && clear(after)) && tailOf(before) != tailOf(after);
}

}  // namespace lumpwright::map
