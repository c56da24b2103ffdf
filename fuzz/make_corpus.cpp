// Writes the fuzzer's seed inputs into a folder: one WAD per lump kind from the
// tests' fixture builder, the whole sample WAD, and WADs holding lumps cut from
// real WADs named on the command line; each after the byte that chooses how the
// fuzz target dumps it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/sample_lumps.hpp"

namespace {

using lumpwright::testing::Bytes;
using lumpwright::testing::WadBuilder;

// The choice byte that the fuzz target reads first: the index of the full level
// in its list of runs. The fuzzer finds the other choices by itself.
constexpr char fullDump = 2;
// The flag of the choice byte that adds --identify.
constexpr char identify = 0x10;
// The flag of the choice byte that draws images as --png does.
constexpr char images = 0x20;
// The flag of the choice byte that writes the source and builds it back.
constexpr char source = 0x40;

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
  writeSeed(folder, "sample-images.wad", t::sampleWad(), images);
  writeSeed(folder, "sample-source.wad", t::sampleWad(), source);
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
  // What --identify reads by context and content: a map found by structure
  // with BEHAVIOR and GL nodes, a text map, namespaces, a PNAMES name, a PNG,
  // music, a sound and a text lump; dumped whole and with its map selected.
  using namespace std::string_view_literals;
  const auto text = [](std::string_view characters) { return Bytes(characters.begin(), characters.end()); };
  const Bytes identified = WadBuilder()
                               .lump("PNAMES", t::ByteWriter().le32(1).name("MYWALL"))
                               .marker("E1M1")
                               .lump("THINGS", t::sampleThings())
                               .lump("BEHAVIOR", t::ByteWriter().raw(text("ACS\0"sv)).le32(8).le32(0))
                               .marker("GL_E1M1")
                               .lump("GL_VERT", {1, 2, 3, 4})
                               .lump("GL_PVS", {0xff})
                               .marker("ARENA")
                               .lump("TEXTMAP", text("thing { x = 1; }\n"))
                               .marker("ENDMAP")
                               .marker("SS_START")
                               .lump("IMPXA1", t::samplePicture())
                               .lump("IMPXB1", text("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10"sv))
                               .marker("SS_END")
                               .marker("FF_START")
                               .lump("MUD1", t::sampleFlat())
                               .marker("FF_END")
                               .lump("MYWALL", t::samplePicture())
                               .lump("D_RUNNIN", text("MThd\0\0\0\x06\0\x01\0\x02\x01\xe0"sv))
                               .lump("DSNEW", t::ByteWriter().le16(3).le16(11025).le32(4).repeat(0x80, 4))
                               .lump("DEHACKED", text("Patch File\n"))
                               .build();
  writeSeed(folder, "identify-full.wad", identified, fullDump | identify);
  writeSeed(folder, "identify-map.wad", identified, 3 | identify);
  writeSeed(folder, "identify-images.wad", identified, images);
  writeSeed(folder, "identify-source.wad", identified, source);
  for (int i = 2; i < argc; ++i) cutRealLumps(folder, argv[i], 16384);
  return 0;
}
