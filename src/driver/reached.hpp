#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/line_writer.hpp"

namespace lumpwright::driver {

// The stretches of the file that the header, the directory and the lumps
// reach; the bytes between them are the file's gaps.
class Reached {
 public:
  void add(std::uint64_t start, std::uint64_t length) {
    if (length != 0) spans_.emplace_back(start, start + length);
  }
  // The stretches of [0, size) that nothing reached, in order.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps(std::uint64_t size);

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans_;
};

// A position or size of the file, which may pass 32 bits, in hex.
void writeHex64(foundation::LineWriter& line, std::uint64_t value);

}  // namespace lumpwright::driver
