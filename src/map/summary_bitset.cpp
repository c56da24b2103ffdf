/*
 * Keeps the two levels of the set in step and walks them in both directions. A summary bit is set
 * just when its 64-bit word has a member, so one summary word covers 4096 numbers. Both walks try
 * the rest of the starting word first, then let the summary name the next word worth reading.
 */
#include "map/summary_bitset.hpp"

#include <algorithm>
#include <bit>

namespace lumpwright::map {

void SummaryBitset::extendTo(std::size_t count) {
  while (64 * words_.size() < count) {
    if (words_.size() % 64 == 0) summary_.push_back(0);
    words_.push_back(0);
  }
}

void SummaryBitset::fill(std::size_t count) {
  words_.assign((count + 63) / 64, ~std::uint64_t{0});
  // Clears the bits past the last member: a count of 70 gives two words, the second with its low 6
  // bits set. A multiple of 64 needs no trimming, and a count of 0 has no last word.
  if (count % 64 != 0) words_.back() = (std::uint64_t{1} << (count % 64)) - 1;
  summary_.assign((words_.size() + 63) / 64, ~std::uint64_t{0});
  if (words_.size() % 64 != 0) summary_.back() = (std::uint64_t{1} << (words_.size() % 64)) - 1;
}

std::uint32_t SummaryBitset::next(std::size_t from) const {
  std::size_t word = from / 64;
  if (word >= words_.size()) return none;
  // With members 3 and 200, a search from 70 finds word 1 empty, reads summary bit 3 and returns
  // 64 * 3 + 8 = 200.
  const std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (from % 64));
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
  // The summary bit promises a nonzero word; countr_zero of an empty one would give 64 and so a
  // wrong number.
  return static_cast<std::uint32_t>(64 * word + static_cast<std::size_t>(std::countr_zero(words_[word])));
}

std::uint32_t SummaryBitset::previous(std::size_t below) const {
  if (below == 0 || words_.empty()) return none;
  const std::size_t last = std::min(below - 1, 64 * words_.size() - 1);
  // The highest set bit of a word, as a number counted from bit 0.
  const auto highest = [](std::uint64_t bits) { return static_cast<std::size_t>(63 - std::countl_zero(bits)); };
  std::size_t word = last / 64;
  const std::uint64_t bits = words_[word] & (~std::uint64_t{0} >> (63 - last % 64));
  if (bits != 0) return static_cast<std::uint32_t>(64 * word + highest(bits));
  if (word == 0) return none;
  --word;
  std::size_t block = word / 64;
  std::uint64_t words = summary_[block] & (~std::uint64_t{0} >> (63 - word % 64));
  while (words == 0) {
    if (block == 0) return none;
    words = summary_[--block];
  }
  word = 64 * block + highest(words);
  return static_cast<std::uint32_t>(64 * word + highest(words_[word]));
}

}  // namespace lumpwright::map
