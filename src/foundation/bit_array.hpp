#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/string.hpp"

namespace lumpwright::foundation {

// A packed set of small non-negative integers: bit i is set when i is a member.
// Bit i lives in byte i / 8 under the mask 1 << (i % 8). The array grows on
// demand, never shrinks, and keeps every bit at or above its size clear, so two
// arrays with the same members are equal whatever their sizes.
class BitArray {
 public:
  BitArray() = default;
  explicit BitArray(std::uint32_t bitCount);
  BitArray(const BitArray& other);
  BitArray(BitArray&& other) noexcept;
  BitArray& operator=(const BitArray& other);
  BitArray& operator=(BitArray&& other) noexcept;
  ~BitArray() = default;

  std::uint32_t bitCount() const { return bitCount_; }
  std::uint32_t byteCount() const { return byteCount_; }
  // The block of byteCount() bytes, or null when there is none.
  const std::uint8_t* bytes() const { return bytes_.get(); }

  // Grows the array to `size` bits when it is smaller; the new bits are clear.
  std::uint32_t ensureSize(std::uint32_t size);
  // Whether `index` is a member; false for anything outside 0 to bitCount() - 1.
  bool test(std::int64_t index) const {
    return index >= 0 && index < bitCount_ && (bytes_[static_cast<std::size_t>(index >> 3)] & (1u << (index & 7))) != 0;
  }
  // Grows the array to hold `to`, then sets `from` to `to`; from > to only grows.
  void setRange(std::uint32_t from, std::uint32_t to);
  // The smallest and the largest member, or -1 when there is none.
  std::int64_t firstSet() const;
  std::int64_t lastSet() const;
  // Becomes the union of both sets.
  BitArray& unite(const BitArray& other);

  // Equality of the member sets.
  bool operator==(const BitArray& other) const;
  // A hash of the members alone, so that equal sets of different sizes agree.
  std::size_t hash() const;

  // The members in increasing order, runs of three or more as first..last:
  // {0..2,4,5,7}; the empty set is {}.
  String toText() const;

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::uint32_t byteCount_ = 0;
  std::uint32_t bitCount_ = 0;
};

}  // namespace lumpwright::foundation
