#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumpwright::map {

// A set of small numbers as bits, with a summary bit for each word that has
// any, so that a walk over few members passes over the empty words 64 at a
// time.
class SummaryBitset {
 public:
  static constexpr std::uint32_t none = UINT32_MAX;  // no member

  void clear() {
    words_.clear();
    summary_.clear();
  }
  // Room for numbers up to `count` - 1, the new ones not members.
  void extendTo(std::size_t count);
  // Every number below `count` a member, and room for no more.
  void fill(std::size_t count);
  void insert(std::uint32_t member) {
    words_[member / 64] |= std::uint64_t{1} << (member % 64);
    summary_[member / 4096] |= std::uint64_t{1} << (member / 64 % 64);
  }
  void erase(std::uint32_t member) {
    std::uint64_t& word = words_[member / 64];
    word &= ~(std::uint64_t{1} << (member % 64));
    if (word == 0) summary_[member / 4096] &= ~(std::uint64_t{1} << (member / 64 % 64));
  }
  bool contains(std::uint32_t member) const { return (words_[member / 64] >> (member % 64) & 1) != 0; }
  // The least member from `from` on, or none.
  std::uint32_t next(std::size_t from) const;
  // The greatest member below `below`, or none.
  std::uint32_t previous(std::size_t below) const;

 private:
  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
};

}  // namespace lumpwright::map
