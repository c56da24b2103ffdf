/*
 * Checks an open-addressing hash table place by place: the tests pass the hash of each key
 * themselves, so they know which places a search visits. crowdedTable gives each test a fresh
 * cluster, and the searches then run past collisions, round the end, over erased marks and after a
 * rehash.
 */
#include "map/probe_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace lumpwright::map {
namespace {

struct Entry {
  // The two highest values are reserved, so a real key must be below UINT32_MAX - 1. An erased
  // entry is neither empty nor live.
  static constexpr std::uint32_t freeKey = UINT32_MAX;
  static constexpr std::uint32_t erasedKey = UINT32_MAX - 1;
  std::uint32_t key = freeKey;
  std::uint32_t value = 0;
  bool empty() const { return key == freeKey; }
  bool live() const { return key < erasedKey; }
};

// Every key hashes to the place given, so that the probes are known.
Entry* find(ProbeTable<Entry>& table, std::size_t hash, std::uint32_t key) {
  return table.find(hash, [key](const Entry& entry) { return entry.key == key; });
}

// Keys 1 to 3 collide at place 5 of 8 and key 4 at place 7, so key 4 wraps
// round to place 0.
ProbeTable<Entry> crowdedTable() {
  ProbeTable<Entry> table;
  table.assign(8);
  for (std::uint32_t key = 1; key <= 3; ++key) table.insert(5, {key, 10 * key});
  table.insert(7, {4, 40});
  return table;
}

TEST(ProbeTable, FindsEntriesPastCollisionsAndStopsAtAFreePlace) {
  ProbeTable<Entry> table = crowdedTable();
  EXPECT_EQ(table.used(), 4u);
  for (std::uint32_t key = 1; key <= 3; ++key) {
    ASSERT_NE(find(table, 5, key), nullptr) << key;
    EXPECT_EQ(find(table, 5, key)->value, 10 * key);
  }
  ASSERT_NE(find(table, 7, 4), nullptr) << "the probe wraps round the end";
  EXPECT_EQ(find(table, 7 + 8, 4)->value, 40u) << "the hash is taken modulo the size";
  // The search visits places 5, 6, 7 and 0 and gives up at place 1, which is free.
  EXPECT_EQ(find(table, 5, 9), nullptr);
  EXPECT_EQ(find(table, 1, 1), nullptr) << "a free place ends the probe";
}

TEST(ProbeTable, ErasedMarksArePassedOverAndReused) {
  ProbeTable<Entry> table = crowdedTable();
  // Erasing is done by the caller, who writes the mark into the entry.
  find(table, 5, 2)->key = Entry::erasedKey;  // place 6
  ASSERT_NE(find(table, 5, 3), nullptr) << "the mark does not end the probe";
  EXPECT_EQ(find(table, 5, 2), nullptr);

  table.insert(5, {9, 90});
  EXPECT_EQ(table.used(), 4u) << "the mark's place is taken again";
  EXPECT_EQ(find(table, 5, 9), find(table, 5, 1) + 1);
}

TEST(ProbeTable, RehashKeepsTheEntriesAndDropsTheMarks) {
  ProbeTable<Entry> table = crowdedTable();
  find(table, 5, 2)->key = Entry::erasedKey;
  table.rehash(16, [](const Entry& entry) { return std::size_t{entry.key}; });
  EXPECT_EQ(table.size(), 16u);
  // The mark left by key 2 is not carried over. From here on a key's hash is the key itself, no
  // longer 5 or 7.
  EXPECT_EQ(table.used(), 3u);
  for (const std::uint32_t key : {1u, 3u, 4u}) {
    ASSERT_NE(find(table, key, key), nullptr) << key;
    EXPECT_EQ(find(table, key, key)->value, 10 * key);
  }
  EXPECT_EQ(find(table, 2, 2), nullptr);
}

}  // namespace
}  // namespace lumpwright::map
