// Writes the fuzzer's seed inputs into a folder: one WAD per lump kind from the
// tests' fixture builder, the whole sample WAD, and WADs holding lumps cut from
// real WADs named on the command line; each after the byte that chooses how the
// fuzz target dumps it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/sample_lumps.hpp"

namespace {

using lumpwright::testing::Bytes;
using lumpwright::testing::WadBuilder;

// The choice byte that the fuzz target reads first: the index of the full level
// in its list of runs. The fuzzer finds the other choices by itself.
constexpr char fullDump = 2;

void writeSeed(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes,
               char choice = fullDump) {
  std::ofstream file(folder / name, std::ios::binary);
  file.put(choice);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t le32(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The first lump of each interesting name in a real WAD, cut to `limit` bytes,
// each alone in a WAD; and the first map with its lumps cut the same way.
void cutRealLumps(const std::filesystem::path& folder, const std::string& path, std::size_t limit) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  Bytes wad(std::filesystem::file_size(path));
  file.read(reinterpret_cast<char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
  const std::uint32_t count = le32(wad, 4);
  const std::uint32_t start = le32(wad, 8);
  const std::string stem = std::filesystem::path(path).stem().string();
  std::vector<std::string> wanted = {"PLAYPAL",  "COLORMAP", "ENDOOM",   "GENMIDI",  "DMXGUS",   "PNAMES",
                                     "TEXTURE1", "TEXTURE2", "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                     "SEGS",     "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP",
                                     "TITLEPIC", "STBAR",    "DSPISTOL", "D_E1M1",   "TROOA1",   "FLOOR0_1"};
  WadBuilder map;
  int mapLumps = -1;
  for (std::uint32_t i = 0; i < count && start + 16 * std::size_t{i} + 16 <= wad.size(); ++i) {
    const std::size_t at = start + 16 * std::size_t{i};
    const std::uint32_t lumpStart = le32(wad, at);
    const std::uint32_t length = le32(wad, at + 4);
    std::string name(reinterpret_cast<const char*>(&wad[at + 8]), 8);
    name = name.substr(0, name.find('\0'));
    if (lumpStart > wad.size() || length > wad.size() - lumpStart) continue;
    const Bytes lump(wad.begin() + lumpStart, wad.begin() + lumpStart + std::min<std::size_t>(length, limit));
    if (mapLumps < 0 && (name == "E1M1" || name == "MAP01")) {
      map.marker("E1M1");  // renamed so the fuzzer's selection words reach it
      mapLumps = 0;
    } else if (mapLumps >= 0 && mapLumps < 10) {
      map.lump(name, lump);
      if (++mapLumps == 10) writeSeed(folder, stem + "-map.wad", map.build());
    }
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
      if (*it == name) {
        writeSeed(folder, stem + "-" + name + ".wad", WadBuilder().lump(name, lump).build());
        wanted.erase(it);
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_corpus FOLDER [REAL.wad ...]\n";
    return 2;
  }
  namespace t = lumpwright::testing;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // The sample with every run: the three levels and the two selection words.
  for (char choice = 0; choice < 5; ++choice) {
    writeSeed(folder, "sample-" + std::to_string(choice) + ".wad", t::sampleWad(), choice);
  }
  const std::pair<const char*, Bytes> lumps[] = {
      {"THINGS", t::sampleThings()},         {"LINEDEFS", t::sampleLinedefs()}, {"SIDEDEFS", t::sampleSidedefs()},
      {"VERTEXES", t::sampleVertexes()},     {"SEGS", t::sampleSegs()},         {"SSECTORS", t::sampleSsectors()},
      {"NODES", t::sampleNodes()},           {"SECTORS", t::sampleSectors()},   {"REJECT", t::sampleReject()},
      {"BLOCKMAP", t::sampleBlockmap()},     {"PLAYPAL", t::samplePalette()},   {"COLORMAP", t::sampleColormaps()},
      {"ENDOOM", t::sampleEndScreen()},      {"DEMO1", t::sampleDemo()},        {"GENMIDI", t::sampleMidiInstruments()},
      {"DMXGUS", t::sampleGusInstruments()}, {"D_E1M1", t::sampleMusic()},      {"DSPISTOL", t::sampleSound()},
      {"DPPISTOL", t::sampleSpeakerSound()}, {"PNAMES", t::samplePatchNames()}, {"TEXTURE1", t::sampleTextureTable()},
      {"WALL00_1", t::samplePicture()},      {"FLOOR0_1", t::sampleFlat()},     {"LWREADME", Bytes{'h', 'i', '\n'}},
  };
  for (const auto& [name, bytes] : lumps) {
    writeSeed(folder, std::string(name) + ".wad", WadBuilder().marker("E1M1").lump(name, bytes).build());
  }
  for (int i = 2; i < argc; ++i) cutRealLumps(folder, argv[i], 16384);
  return 0;
}
