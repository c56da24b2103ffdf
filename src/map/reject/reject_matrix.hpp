#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumpwright::map {

// Monster sectors firstMonster..lastMonster by player sectors
// firstPlayer..lastPlayer: every pair of it is rejected.
struct RejectRectangle {
  std::uint32_t firstMonster;
  std::uint32_t lastMonster;
  std::uint32_t firstPlayer;
  std::uint32_t lastPlayer;
};

// The REJECT matrix in 64-bit words, each row padded to whole words: pair (m, p)
// is bit p % 64 of word m * wordsPerRow + p / 64. Bits beyond n * n are dropped,
// and bits past the end of the lump's bytes read as clear.
class RejectMatrix {
 public:
  RejectMatrix(std::span<const std::uint8_t> bytes, std::uint32_t sectors);

  // The matrix with rows and columns exchanged: pair (p, m) of the result is pair
  // (m, p) of this one.
  RejectMatrix transposed() const;

  std::uint32_t sectors() const { return sectors_; }
  std::size_t wordsPerRow() const { return wordsPerRow_; }
  const std::uint64_t* row(std::size_t m) const { return words_.data() + m * wordsPerRow_; }

  // How many consecutive bits of a row of words from bit `p` on are set,
  // counting at most `limit`; p + limit stays within the row.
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
  explicit RejectMatrix(std::uint32_t sectors);

  std::uint32_t sectors_;
  std::size_t wordsPerRow_;
  std::vector<std::uint64_t> words_;
};

namespace reject_scan {

// Sets (or clears) the bits first..first+count-1 of a row of words.
inline void markRun(std::uint64_t* row, std::size_t first, std::uint64_t count, bool set) {
  std::uint64_t* word = row + first / 64;
  unsigned shift = first % 64;
  if (shift + count <= 64) {
    // Most runs lie in one word.
    const std::uint64_t mask = (count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1) << shift;
    *word = set ? *word | mask : *word & ~mask;
    return;
  }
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
  return RejectMatrix::runLength(row, from, count) == count;
}

}  // namespace reject_scan

// Calls `emit` with the rectangles of the row-major scan, in the order found. A
// rectangle from pair (m0, p0) grows over the following monster sectors while
// their pair with p0 is set, then over the following player sectors while every
// row allows.
//
// Pairs taken by earlier rectangles are never looked at again. Below row m0, no
// pair of the rectangle's columns can have been taken (a rectangle taking one
// would reach up through row m0 and would have taken the pair of row m0 too), so
// the growth downwards reads the matrix as it was read: the rows below, and for
// taller rectangles its transposed copy. Rectangles are disjoint: the pairs of the current row taken from above
// are one mask, updated as rectangles begin and end.
template <typename Emit>
void scanRectangles(const RejectMatrix& matrix, Emit&& emit) {
  using reject_scan::allSet;
  using reject_scan::markRun;
  constexpr std::uint32_t none = UINT32_MAX;
  // Up to this height a rectangle's height and width are found along its rows,
  // beyond it along its columns (1 costs the fewest instructions on freedoom2's
  // maps, where most rectangles are tall).
  constexpr std::uint64_t rowWiseHeight = 1;
  const std::size_t sectors = matrix.sectors();
  // The transposed copy, made when a rectangle first needs it.
  std::optional<RejectMatrix> transposedCopy;
  const auto columns = [&]() -> const RejectMatrix& {
    if (!transposedCopy) transposedCopy.emplace(matrix.transposed());
    return *transposedCopy;
  };
  const std::size_t words = matrix.wordsPerRow();
  std::vector<std::uint64_t> taken(words, 0);
  std::vector<std::uint64_t> row(words, 0);
  // The player runs of the rectangles taller than one row, chained by the row
  // they end on, to leave the mask after it.
  struct TallRectangle {
    std::uint32_t firstPlayer;
    std::uint32_t width;
    std::uint32_t next;
  };
  std::vector<std::uint32_t> endingOn(sectors, none);
  std::vector<TallRectangle> tall;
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
        // The pair below, in the next row, which the scan reads next anyway,
        // tells one-row rectangles apart; only taller ones read their column in
        // the transposed copy.
        std::uint64_t height = 0;
        while (height < below && height < rowWiseHeight &&
               (matrix.row(firstMonster + 1 + height)[firstPlayer / 64] >> (firstPlayer % 64) & 1) != 0) {
          ++height;
        }
        if (height == rowWiseHeight && height < below) {
          height += RejectMatrix::runLength(columns().row(firstPlayer), firstMonster + 1 + height, below - height);
        }
        // This row's run, then the columns whose pairs below are all set.
        std::uint64_t width = RejectMatrix::runLength(row.data(), firstPlayer, sectors - firstPlayer);
        if (height > 0 && width > 1) {
          if (height <= rowWiseHeight) {
            for (std::uint64_t down = 1; down <= height && width > 1; ++down) {
              width = RejectMatrix::runLength(matrix.row(firstMonster + down), firstPlayer, width);
            }
          } else {
            const RejectMatrix& transposed = columns();
            for (std::uint64_t column = 1; column < width; ++column) {
              if (!allSet(transposed.row(firstPlayer + column), firstMonster + 1, height)) {
                width = column;
                break;
              }
            }
          }
        }
        markRun(row.data(), firstPlayer, width, false);
        const std::size_t lastMonster = firstMonster + height;
        emit(RejectRectangle{static_cast<std::uint32_t>(firstMonster), static_cast<std::uint32_t>(lastMonster),
                             static_cast<std::uint32_t>(firstPlayer),
                             static_cast<std::uint32_t>(firstPlayer + width - 1)});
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

}  // namespace lumpwright::map
