#include "map/reject/reject_matrix.hpp"

#include "foundation/bytes.hpp"

namespace lumpwright::map {

namespace {

// The 64 bits from bit `at` of the lump, bit 0 the lowest bit of byte 0; bits
// past the end of the lump read as clear.
std::uint64_t load(std::span<const std::uint8_t> bytes, std::uint64_t at) {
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

// One step of the exchange of rows and columns of a 64 by 64 block: within
// each pair of groups of `j` words, swaps the upper part of the first word of a
// pair with the lower part of the second. The bounds are constants, so that the
// compiler unrolls the loops and does neighbouring words together.
template <unsigned j, std::uint64_t mask>
inline void transposeStep(std::uint64_t block[64]) {
  for (unsigned base = 0; base < 64; base += 2 * j) {
    for (unsigned k = base; k < base + j; ++k) {
      const std::uint64_t swapped = ((block[k] >> j) ^ block[k + j]) & mask;
      block[k] ^= swapped << j;
      block[k + j] ^= swapped;
    }
  }
}

// Exchanges rows and columns of a 64 by 64 block: bit i of word k becomes bit k
// of word i.
void transpose64(std::uint64_t block[64]) {
  transposeStep<32, 0x00000000ffffffffu>(block);
  transposeStep<16, 0x0000ffff0000ffffu>(block);
  transposeStep<8, 0x00ff00ff00ff00ffu>(block);
  transposeStep<4, 0x0f0f0f0f0f0f0f0fu>(block);
  transposeStep<2, 0x3333333333333333u>(block);
  transposeStep<1, 0x5555555555555555u>(block);
}

}  // namespace

RejectMatrix::RejectMatrix(std::uint32_t sectors)
    : sectors_(sectors), wordsPerRow_((std::size_t{sectors} + 63) / 64), words_(wordsPerRow_ * sectors) {}

RejectMatrix::RejectMatrix(std::span<const std::uint8_t> bytes, std::uint32_t sectors) : RejectMatrix(sectors) {
  const std::uint64_t lastMask = sectors % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (sectors % 64)) - 1;
  for (std::size_t m = 0; m < sectors; ++m) {
    std::uint64_t* row = words_.data() + m * wordsPerRow_;
    const std::uint64_t rowStart = std::uint64_t{m} * sectors;
    for (std::size_t w = 0; w < wordsPerRow_; ++w) row[w] = load(bytes, rowStart + 64 * w);
    row[wordsPerRow_ - 1] &= lastMask;
  }
}

// Done 64 by 64 bits at a time.
RejectMatrix RejectMatrix::transposed() const {
  RejectMatrix result(sectors_);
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

}  // namespace lumpwright::map
