// The REJECT analysis against the hex dump of the same lump, both through their
// formatters on an open WAD file: the real maps of freedoom2.wad, a synthetic
// 5,000-sector matrix of rectangles and noise, and an all-set 2,000-sector
// matrix. The text goes to a sink that only counts it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/output.hpp"
#include "map/reject/reject.hpp"
#include "wad/directory.hpp"
#include "wad/formatter.hpp"
#include "wad/raw_dumps.hpp"
#include "wad/rendering.hpp"
#include "wad/wad_file.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using lumpwright::foundation::out;
namespace wad = lumpwright::wad;

// The REJECT entries of a WAD file, read from its directory.
std::vector<wad::DirEntry> rejectEntries(wad::WadFile& file) {
  std::vector<wad::DirEntry> entries;
  wad::WadHeader header;
  // An unreadable header gives an empty list, which registerPair skips.
  if (!header.read(file)) return entries;
  for (std::uint32_t i = 0; i < header.entryCount; ++i) {
    wad::DirEntry entry;
    // The offset is computed in 64 bits, so a large entry count cannot wrap it. The first
    // unreadable entry ends the scan and keeps the REJECT entries found before it.
    if (!entry.read(file, header.directoryStart + std::uint64_t{wad::DirEntry::diskSize} * i)) break;
    if (entry.name.view() == "REJECT") entries.push_back(entry);
  }
  return entries;
}

// One bit per pair of sectors, rounded up to whole bytes: 5,000 sectors need 25,000,000 bits, or
// 3,125,000 bytes. Without allSet, sectors must not be 0, as it is used as a divisor.
Bytes synthetic(std::uint32_t sectors, bool allSet) {
  Bytes lump((std::uint64_t{sectors} * sectors + 7) / 8, allSet ? 0xff : 0);
  if (allSet) return lump;
  // The fixed seed yields the same sequence of numbers on every run, so timings can be compared.
  std::mt19937 random(5000);
  auto set = [&](std::uint64_t m, std::uint64_t p) {
    // Rows follow each other without padding, lowest bit first: with 5,000 sectors, m 2 and p 3
    // give bit 10,003, which is bit 3 of byte 1,250.
    const std::uint64_t bit = m * sectors + p;
    lump[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  };
  for (int rectangle = 0; rectangle < 600; ++rectangle) {
    const std::uint32_t m0 = random() % sectors;
    const std::uint32_t p0 = random() % sectors;
    // Both ends are inclusive, so a side spans 1 to 400 sectors, cut at the last one: a start of
    // 4,900 plus 250 stops at 4,999.
    const std::uint32_t m1 = std::min(sectors - 1, m0 + static_cast<std::uint32_t>(random() % 400));
    const std::uint32_t p1 = std::min(sectors - 1, p0 + static_cast<std::uint32_t>(random() % 400));
    for (std::uint64_t m = m0; m <= m1; ++m) {
      for (std::uint64_t p = p0; p <= p1; ++p) set(m, p);
    }
  }
  for (int noise = 0; noise < 20000; ++noise) set(random() % sectors, random() % sectors);
  return lump;
}

void putLe32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A WAD file holding the lump as its one REJECT entry, in the temporary folder.
std::string writeWad(const std::string& name, const Bytes& lump) {
  Bytes file = {'P', 'W', 'A', 'D'};
  putLe32(file, 1);
  // The directory follows the 12-byte header and the lump, so a lump of 3,125,000 bytes puts it at
  // 3,125,012.
  putLe32(file, static_cast<std::uint32_t>(12 + lump.size()));
  file.insert(file.end(), lump.begin(), lump.end());
  putLe32(file, 12);
  putLe32(file, static_cast<std::uint32_t>(lump.size()));
  // The explicit length keeps the two NULs that fill the 8-byte name field; without it the string
  // would end after six characters.
  for (const char c : std::string("REJECT\0\0", 8)) file.push_back(static_cast<std::uint8_t>(c));
  const std::string path = "/tmp/lumpwright_reject_bench_" + name + ".wad";
  // The temporary stream closes at the end of this statement, so the file is written out before a
  // caller opens the path.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

void run(benchmark::State& state, wad::WadFile& file, const std::vector<wad::DirEntry>& entries,
         wad::Formatter formatter, const wad::Rendering& rendering) {
  std::uint64_t written = 0;
  std::uint64_t bytes = 0;
  for (const wad::DirEntry& entry : entries) bytes += entry.diskLength;
  out().redirect([&written](std::string_view block) { written += block.size(); });
  for (auto _ : state) {
    // Reset on each pass, so that text_bytes reports the text of one pass and not the sum of them.
    written = 0;
    for (const wad::DirEntry& entry : entries) formatter(out(), file, entry, rendering);
    // Flushing inside the loop charges the text still held to the pass that made it.
    out().flush();
    benchmark::DoNotOptimize(written);
  }
  // The sink refers to a local variable, so it must be removed before this function returns.
  out().redirect(nullptr);
  // The rate counts lump bytes read, not text produced, which gives both formatters the same
  // measure.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["text_bytes"] = static_cast<double>(written);
}

// The files stay open for the whole run; the pairs refer to them.
std::vector<std::unique_ptr<wad::WadFile>> files;

void registerPair(const std::string& name, const std::string& path, std::vector<wad::DirEntry> entries) {
  if (entries.empty()) return;
  // The benchmarks run long after this function returns. The unique_ptr keeps the WadFile at one
  // address while the vector grows, and each lambda holds its own copy of the entries.
  wad::WadFile* file =
      files.emplace_back(std::make_unique<wad::WadFile>(lumpwright::foundation::String(std::string_view(path)))).get();
  file->open();
  benchmark::RegisterBenchmark(("analysis/" + name).c_str(), [file, entries](benchmark::State& state) {
    run(state, *file, entries, lumpwright::map::dumpReject, wad::Rendering(wad::Rendering::Reject));
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("hexdump/" + name).c_str(), [file, entries](benchmark::State& state) {
    run(state, *file, entries, wad::dumpHex, wad::Rendering(wad::Rendering::Hex));
  })->Unit(benchmark::kMillisecond);
}

void registerSynthetic(const std::string& name, const Bytes& lump) {
  const std::string path = writeWad(name, lump);
  wad::WadFile file{lumpwright::foundation::String(std::string_view(path))};
  file.open();
  // The local file serves only to read the directory; registerPair opens the path again for the
  // benchmarks.
  registerPair(name, path, rejectEntries(file));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";
  // Without this WAD only the synthetic pairs are registered.
  if (std::ifstream(freedoom2)) {
    wad::WadFile file{lumpwright::foundation::String(std::string_view(freedoom2))};
    file.open();
    const std::vector<wad::DirEntry> maps = rejectEntries(file);
    registerPair("freedoom2_all_maps", freedoom2, maps);
    if (!maps.empty()) {
      std::size_t largest = 0;
      for (std::size_t i = 1; i < maps.size(); ++i) {
        // The strict comparison keeps the first of equally long lumps.
        if (maps[i].diskLength > maps[largest].diskLength) largest = i;
      }
      registerPair("freedoom2_largest_map", freedoom2, {maps[largest]});
    }
  }
  registerSynthetic("synthetic_5000_sectors", synthetic(5000, false));
  registerSynthetic("all_set_2000_sectors", synthetic(2000, true));
  // Registration only stores the benchmarks, so all of it must come before they are run below.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
