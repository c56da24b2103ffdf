// Damaged files of every kind: cut at every byte, single bytes changed in the
// header, the directory and the lump headers, and lump positions and lengths set
// to extreme values. Every run must end with one of the program's statuses,
// print a bounded amount of text, and say where a lump or the directory leaves
// the file.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/run_guarded.hpp"
#include "support/sample_lumps.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

using wad::DumpLevel;

// Far above what the sample renders (a few hundred KiB), far below what a
// length of 2^32 - 1 taken at its word would print.
constexpr std::uint64_t outputCap = 8 << 20;

bool saysTheFileEnds(const std::string& text) {
  return text.find("// the lump runs past the end of the file") != std::string::npos ||
         text.find("// the file ends inside this lump") != std::string::npos ||
         text.find("// the directory runs past the end of the file") != std::string::npos;
}

// Entry i of a directory that starts at 12 lies at 12 + 16 i.
constexpr std::size_t entryAt(std::size_t index) { return 12 + 16 * index; }

TEST(Sweep, EveryPrefixOfAWadEndsSoundlyAndSaysWhereItWasCut) {
  const Bytes wad = sampleWadBuilder().directoryFirst().build();
  const std::uint32_t lumpsStart = static_cast<std::uint32_t>(entryAt(wad[4] | wad[5] << 8));
  for (std::size_t size = 0; size < wad.size(); ++size) {
    const GuardedRun run = runGuarded(Bytes(wad.begin(), wad.begin() + static_cast<std::ptrdiff_t>(size)),
                                      DumpLevel::Full, Selection::everything(), outputCap);
    const std::string what = "cut at " + std::to_string(size);
    expectSound(run, what);
    // Once lumps are cut, a notice says so, unless the program ended on the cut.
    if (size >= lumpsStart && run.ending == Ending::Finished) {
      EXPECT_TRUE(saysTheFileEnds(run.text)) << what;
    }
  }
}

TEST(Sweep, EverySingleByteChangeOfTheHeadersEndsSoundly) {
  const Bytes wad = sampleWadBuilder().directoryFirst().build();
  // The file header, the directory, and the first 16 bytes of every lump.
  const std::vector<std::size_t> places = headerPlaces(wad, 0, 16);
  for (const std::size_t at : places) {
    const std::uint8_t original = wad[at];
    for (const std::uint8_t value :
         std::array<std::uint8_t, 7>{0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff, static_cast<std::uint8_t>(original ^ 0x10)}) {
      if (value == original) continue;
      Bytes changed = wad;
      changed[at] = value;
      expectSound(runGuarded(changed, DumpLevel::Full, Selection::everything(), outputCap),
                  "byte " + std::to_string(at) + " set to " + std::to_string(value));
    }
  }
}

TEST(Sweep, ExtremeLumpPositionsAndLengthsEndSoundly) {
  const Bytes wad = sampleWadBuilder().directoryFirst().build();
  const std::size_t entries = wad[4] | wad[5] << 8;
  const auto fileSize = static_cast<std::uint32_t>(wad.size());
  for (std::size_t i = 0; i < entries; ++i) {
    for (const std::size_t field : {std::size_t{0}, std::size_t{4}}) {
      for (const std::uint32_t value : {0u, 1u, fileSize, 0x7fffffffu, 0xffffffffu}) {
        Bytes changed = wad;
        for (int k = 0; k < 4; ++k) changed[entryAt(i) + field + k] = static_cast<std::uint8_t>(value >> (8 * k));
        const GuardedRun run = runGuarded(changed, DumpLevel::Full, Selection::everything(), outputCap);
        const std::string what =
            "entry " + std::to_string(i) + (field ? " length " : " start ") + std::to_string(value);
        expectSound(run, what);
      }
    }
  }
}

TEST(Sweep, EveryLevelAndSelectionWordEndsSoundlyOnACutFile) {
  const Bytes wad = sampleWadBuilder().directoryFirst().build();
  const Bytes cut(wad.begin(), wad.begin() + static_cast<std::ptrdiff_t>(wad.size() * 2 / 3));
  for (const auto level : {DumpLevel::Brief, DumpLevel::Med, DumpLevel::Full}) {
    expectSound(runGuarded(cut, level, Selection::everything(), outputCap),
                "level " + std::to_string(static_cast<int>(level)));
  }
  for (const char* word : {"E1M1", "THINGS", "REJECT", "BLOCKMAP", "PLAYPAL", "PNAMES", "TEXTURE1", "WALL00_1"}) {
    expectSound(runGuarded(cut, DumpLevel::Full, Selection::named(word), outputCap), word);
  }
}

}  // namespace
}  // namespace lumpwright::testing
