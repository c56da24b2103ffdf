// Writes examples/sample.wad: one small lump of every kind Lumpwright renders.

#include <fstream>
#include <iostream>

#include "support/sample_lumps.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample_wad OUTPUT.wad\n";
    return 2;
  }
  const auto bytes = lumpwright::testing::sampleWad();
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file ? 0 : 1;
}
