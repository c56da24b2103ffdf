/*
 * Keeps a set of small integers as packed bits, with range filling, union, comparison, hashing and
 * a text form. byteCount_ stays at the fewest bytes that hold bitCount_ bits, and the block is
 * null when that is zero. As the spare bits of the last byte stay clear, the scans, union,
 * equality and hash work on whole bytes without masking.
 */
#include "foundation/bit_array.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>

namespace lumpwright::foundation {

namespace {

// The sum is taken in 64 bits: for UINT32_MAX bits a 32-bit sum would wrap to 6 and give no bytes.
std::uint32_t bytesFor(std::uint32_t bitCount) { return static_cast<std::uint32_t>((std::uint64_t{bitCount} + 7) / 8); }

// The longest value, the lowest 64-bit one, takes 20 characters, so the conversion cannot run out
// of room.
void appendDecimal(String& text, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text += std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
}

}  // namespace

BitArray::BitArray(std::uint32_t bitCount) : byteCount_(bytesFor(bitCount)), bitCount_(bitCount) {
  if (byteCount_ != 0) bytes_.reset(new std::uint8_t[byteCount_]());
}

BitArray::BitArray(const BitArray& other) : byteCount_(other.byteCount_), bitCount_(other.bitCount_) {
  if (byteCount_ != 0) {
    bytes_.reset(new std::uint8_t[byteCount_]);
    std::memcpy(bytes_.get(), other.bytes_.get(), byteCount_);
  }
}

BitArray::BitArray(BitArray&& other) noexcept
    : bytes_(std::move(other.bytes_)), byteCount_(other.byteCount_), bitCount_(other.bitCount_) {
  // Without this the emptied array would still claim bits, and test() would read through a null
  // block.
  other.byteCount_ = 0;
  other.bitCount_ = 0;
}

BitArray& BitArray::operator=(const BitArray& other) {
  // The copy is made first, so a failed allocation leaves this array as it was.
  if (this != &other) *this = BitArray(other);
  return *this;
}

BitArray& BitArray::operator=(BitArray&& other) noexcept {
  if (this != &other) {
    bytes_ = std::move(other.bytes_);
    byteCount_ = other.byteCount_;
    bitCount_ = other.bitCount_;
    other.byteCount_ = 0;
    other.bitCount_ = 0;
  }
  return *this;
}

std::uint32_t BitArray::ensureSize(std::uint32_t size) {
  if (bitCount_ >= size) return size;
  const std::uint32_t newBytes = bytesFor(size);
  // Growing from 9 to 12 bits stays within two bytes and needs no new block; the bits gained are
  // clear already.
  if (byteCount_ < newBytes) {
    // Exactly the bytes needed, no reserve: arrays grow rarely.
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[newBytes]());
    if (byteCount_ != 0) std::memcpy(grown.get(), bytes_.get(), byteCount_);
    bytes_ = std::move(grown);
  }
  bitCount_ = size;
  byteCount_ = newBytes;
  return size;
}

// For 5 to 20, bits 5 to 7 are set singly, byte 1 in one fill, and bits 16 to 20 singly.
void BitArray::setRange(std::uint32_t from, std::uint32_t to) {
  // A range up to the largest 32-bit index stops one short of it: no size holds it.
  ensureSize(to == UINT32_MAX ? to : to + 1);
  if (from > to || from >= bitCount_) return;
  // At most UINT32_MAX - 1, so index can step past last without wrapping and the loops end.
  const std::uint32_t last = std::min(to, bitCount_ - 1);
  std::uint32_t index = from;
  while (index <= last && (index & 7) != 0) {
    bytes_[index >> 3] |= static_cast<std::uint8_t>(1u << (index & 7));
    ++index;
  }
  if (index <= last && last - index >= 7) {
    const std::uint32_t wholeBytes = (last - index + 1) / 8;
    std::memset(bytes_.get() + (index >> 3), 0xff, wholeBytes);
    index += wholeBytes * 8;
  }
  for (; index <= last; ++index) bytes_[index >> 3] |= static_cast<std::uint8_t>(1u << (index & 7));
}

std::int64_t BitArray::firstSet() const {
  for (std::uint32_t byte = 0; byte < byteCount_; ++byte) {
    if (bytes_[byte] != 0) return std::int64_t{byte} * 8 + __builtin_ctz(bytes_[byte]);
  }
  return -1;
}

std::int64_t BitArray::lastSet() const {
  for (std::uint32_t byte = byteCount_; byte > 0; --byte) {
    // The byte widens to 32 bits, so 31 minus its leading zeros is its highest set bit: 0x12 has
    // 27 of them, giving bit 4.
    if (bytes_[byte - 1] != 0) return std::int64_t{byte - 1} * 8 + 31 - __builtin_clz(bytes_[byte - 1]);
  }
  return -1;
}

BitArray& BitArray::unite(const BitArray& other) {
  ensureSize(other.bitCount_);
  for (std::uint32_t byte = 0; byte < other.byteCount_; ++byte) bytes_[byte] |= other.bytes_[byte];
  return *this;
}

bool BitArray::operator==(const BitArray& other) const {
  const std::uint32_t common = std::min(byteCount_, other.byteCount_);
  if (common != 0 && std::memcmp(bytes_.get(), other.bytes_.get(), common) != 0) return false;
  const BitArray& longer = byteCount_ > other.byteCount_ ? *this : other;
  for (std::uint32_t byte = common; byte < longer.byteCount_; ++byte) {
    if (longer.bytes_[byte] != 0) return false;
  }
  return true;
}

std::size_t BitArray::hash() const {
  // Trailing zero bytes are left out, as operator== ignores them; otherwise equal sets of
  // different sizes could hash apart.
  std::uint32_t used = byteCount_;
  while (used > 0 && bytes_[used - 1] == 0) --used;
  const auto* first = reinterpret_cast<const char*>(bytes_.get());
  return std::hash<std::string_view>{}(std::string_view(used == 0 ? "" : first, used));
}

// A single byte 0xb7 gives {0..2,4,5,7}. For an empty set firstSet() is -1 and the loop never
// starts.
String BitArray::toText() const {
  String text("{");
  const std::int64_t last = lastSet();
  bool written = false;
  for (std::int64_t index = firstSet(); index >= 0 && index <= last;) {
    if ((index & 7) == 0 && bytes_[static_cast<std::size_t>(index >> 3)] == 0) {
      index += 8;
      continue;
    }
    if (!test(index)) {
      ++index;
      continue;
    }
    std::int64_t run = 1;
    while (index + run <= last && test(index + run)) ++run;
    if (written) text += ',';
    appendDecimal(text, index);
    if (run >= 3) {
      text += "..";
      appendDecimal(text, index + run - 1);
    } else if (run == 2) {
      text += ',';
      appendDecimal(text, index + 1);
    }
    written = true;
    index += run;
  }
  text += '}';
  return text;
}

}  // namespace lumpwright::foundation
