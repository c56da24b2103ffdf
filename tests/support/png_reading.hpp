#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

// A PNG file for a reader to take apart, written by libpng as given: its
// colour type and bit depth (PNG_COLOR_TYPE_*, 1 to 16), the samples of
// its rows as the file stores them before compression (rows start on a byte,
// 16-bit samples big-endian), Adam7 or not, and optional PLTE, tRNS and
// chunks of other types (name and data, written before PLTE).
struct PngMaking {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colourType = 2;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> samples;
  // Three bytes a colour.
  std::vector<std::uint8_t> palette;
  // The alpha of the first palette entries.
  std::vector<std::uint8_t> paletteAlphas;
  // The transparent grey (one value) or RGB (three values) of an image
  // without a palette or alpha channel.
  std::vector<std::uint16_t> transparentColour;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks;
};

std::vector<std::uint8_t> makePng(const PngMaking& making);

}  // namespace lumpwright::testing
