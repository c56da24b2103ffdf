// The REJECT analysis against a hex dump of the same bytes: the real maps of
// freedoom2.wad, a synthetic 5,000-sector matrix of rectangles and noise, and an
// all-set 2,000-sector matrix. The text goes to memory, not to a terminal.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/bytes.hpp"
#include "foundation/output.hpp"
#include "map/reject.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using lumpwright::foundation::out;

std::vector<Bytes> rejectLumps(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::vector<Bytes> lumps;
  if (file.size() < 12) return lumps;
  const std::uint32_t count = lumpwright::foundation::readLe32(file, 4);
  const std::uint32_t directory = lumpwright::foundation::readLe32(file, 8);
  for (std::uint32_t entry = 0; entry < count; ++entry) {
    const std::size_t at = directory + 16 * std::size_t{entry};
    if (at + 16 > file.size() || std::string(reinterpret_cast<const char*>(&file[at + 8]), 6) != "REJECT") continue;
    const std::uint32_t start = lumpwright::foundation::readLe32(file, at);
    const std::uint32_t length = lumpwright::foundation::readLe32(file, at + 4);
    if (std::uint64_t{start} + length <= file.size())
      lumps.emplace_back(file.begin() + start, file.begin() + start + length);
  }
  return lumps;
}

Bytes synthetic(std::uint32_t sectors, bool allSet) {
  Bytes lump((std::uint64_t{sectors} * sectors + 7) / 8, allSet ? 0xff : 0);
  if (allSet) return lump;
  std::mt19937 random(5000);
  auto set = [&](std::uint64_t m, std::uint64_t p) {
    const std::uint64_t bit = m * sectors + p;
    lump[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  };
  for (int rectangle = 0; rectangle < 600; ++rectangle) {
    const std::uint32_t m0 = random() % sectors;
    const std::uint32_t p0 = random() % sectors;
    const std::uint32_t m1 = std::min(sectors - 1, m0 + static_cast<std::uint32_t>(random() % 400));
    const std::uint32_t p1 = std::min(sectors - 1, p0 + static_cast<std::uint32_t>(random() % 400));
    for (std::uint64_t m = m0; m <= m1; ++m) {
      for (std::uint64_t p = p0; p <= p1; ++p) set(m, p);
    }
  }
  for (int noise = 0; noise < 20000; ++noise) set(random() % sectors, random() % sectors);
  return lump;
}

// The hex dump's lines, "%8lx: " then "%02x " per byte, four blanks and the
// printable characters, written through the same writer as the analysis.
void hexDump(const Bytes& lump) {
  for (std::size_t line = 0; line < lump.size(); line += 16) {
    const std::size_t end = std::min(lump.size(), line + 16);
    out().hex(static_cast<std::uint32_t>(line), 8);
    out().text(": ");
    for (std::size_t i = line; i < end; ++i) {
      out().hexByte(lump[i]);
      out().character(' ');
    }
    out().text("    ");
    for (std::size_t i = line; i < end; ++i) out().character(lump[i] >= 0x20 && lump[i] <= 0x7e ? char(lump[i]) : '.');
    out().endLine();
  }
}

void analyse(const Bytes& lump) {
  lumpwright::map::RejectTable table;
  table.assign(lump);
  table.printAnalysis();
}

template <typename Work>
void run(benchmark::State& state, const std::vector<Bytes>& lumps, Work work) {
  std::string text;
  std::uint64_t bytes = 0;
  for (const Bytes& lump : lumps) bytes += lump.size();
  out().captureInto(&text);
  for (auto _ : state) {
    text.clear();
    for (const Bytes& lump : lumps) work(lump);
    out().flush();
    benchmark::DoNotOptimize(text.data());
  }
  out().captureInto(nullptr);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["text_bytes"] = static_cast<double>(text.size());
}

void registerPair(const std::string& name, std::vector<Bytes> lumps) {
  if (lumps.empty()) return;
  benchmark::RegisterBenchmark(("analysis/" + name).c_str(), [lumps](benchmark::State& state) {
    run(state, lumps, analyse);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("hexdump/" + name).c_str(), [lumps](benchmark::State& state) {
    run(state, lumps, hexDump);
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Bytes> maps = rejectLumps("/usr/share/games/doom/freedoom2.wad");
  registerPair("freedoom2_all_maps", maps);
  if (!maps.empty()) {
    std::size_t largest = 0;
    for (std::size_t i = 1; i < maps.size(); ++i) {
      if (maps[i].size() > maps[largest].size()) largest = i;
    }
    registerPair("freedoom2_largest_map", {maps[largest]});
  }
  registerPair("synthetic_5000_sectors", {synthetic(5000, false)});
  registerPair("all_set_2000_sectors", {synthetic(2000, true)});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
