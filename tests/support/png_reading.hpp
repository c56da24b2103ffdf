#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumpwright::testing {

// A PNG file as libpng's reader gives it back: its size, colour type, its
// pixels in RGBA, and its chunks in file order. `valid` is false when libpng
// cannot read it.
struct DecodedPng {
  bool valid = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colourType = -1;
  std::vector<std::uint8_t> rgba;
  struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcRight;
  };
  std::vector<Chunk> chunks;

  // The RGBA of pixel (x, y).
  std::vector<int> at(std::uint32_t x, std::uint32_t y) const;
  // The data of the first chunk of this type, empty when there is none.
  std::vector<std::uint8_t> chunk(const std::string& type) const;
};

DecodedPng decodePng(const std::vector<std::uint8_t>& png);
DecodedPng decodePng(const std::string& png);

}  // namespace lumpwright::testing
