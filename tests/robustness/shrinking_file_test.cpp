// A file cut while it is dumped: the size taken when it was opened no longer
// holds, so every formatter must check what each read delivered. Each case opens
// a WAD whole, cuts it inside a large lump, past the first block the formatter
// reads, and dumps it; the text must be the dump of a file that was that short
// from the start, notices included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/dump_wad.hpp"
#include "support/capture_output.hpp"
#include "support/run_dump.hpp"
#include "support/wad_builder.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::testing {
namespace {

using identify::Selection;

using wad::DumpLevel;

// Past the first blocks that the file access reads ahead.
constexpr std::size_t cutInto = 0x11000;

std::string dumpCutAfterOpening(const Bytes& wad, std::size_t size, const Selection& selection, bool identify) {
  const std::string path = writeTempFile(wad);
  wad::WadFile file{foundation::String(path)};
  file.open();
  std::filesystem::resize_file(path, size);
  return afterDumpHeader(captureOutput([&] {
    EXPECT_NO_THROW(driver::dumpWad(file, driver::DumpOptions{DumpLevel::Full, selection, identify}));
  }));
}

std::string dumpCutBeforeOpening(const Bytes& wad, std::size_t size, const Selection& selection, bool identify) {
  const Bytes cut(wad.begin(), wad.begin() + static_cast<std::ptrdiff_t>(size));
  return afterDumpHeader(identify ? dumpIdentifiedToString(cut, DumpLevel::Full, selection)
                                  : dumpToString(cut, DumpLevel::Full, selection));
}

// Where two texts part, with a few lines of each from there.
std::string firstDifference(const std::string& one, const std::string& other) {
  const auto parted = std::mismatch(one.begin(), one.end(), other.begin(), other.end());
  const std::size_t at = static_cast<std::size_t>(parted.first - one.begin());
  const std::size_t line = one.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  return "at byte " + std::to_string(at) + ":\n" + one.substr(from, 300) + "\n---\n" + other.substr(from, 300);
}

Bytes textLines(std::size_t size) {
  Bytes text;
  while (text.size() < size) {
    for (const char c : std::string_view("#gus patch 1\n")) text.push_back(static_cast<std::uint8_t>(c));
  }
  return text;
}

Bytes manyThings() {
  ByteWriter w;
  for (int i = 0; i < 0x3000; ++i) w.le16(i).le16(-i).le16(90).le16(1).le16(7);
  return w;
}

Bytes manyPatchNames() {
  ByteWriter w;
  w.le32(0x3000);
  for (int i = 0; i < 0x3000; ++i) {
    char name[9];
    std::snprintf(name, sizeof name, "W%d", i);
    w.name(name);
  }
  return w;
}

Bytes textureOfManyPatches() {
  ByteWriter w;
  w.le32(1).le32(8).name("BIG").le16(0).le16(0).le16(0x40).le16(0x80).le16(0).le16(0).le16(0x2000);
  for (int i = 0; i < 0x2000; ++i) w.le16(i).le16(0).le16(i % 100).le16(1).le16(0);
  return w;
}

Bytes columnOfManyPosts() {
  ByteWriter w;
  w.le16(1).le16(0x80).le16(0).le16(0).le32(12);
  for (int i = 0; i < 500; ++i)
    w.u8(static_cast<unsigned>(i % 200)).u8(200).u8(0).repeat(static_cast<std::uint8_t>(i), 200).u8(0);
  return w.u8(0xff);
}

Bytes blockmapOfManyBlocks() {
  ByteWriter w;
  w.le16(0).le16(0).le16(1).le16(0x8000);
  for (int i = 0; i < 0x8000; ++i) w.le16(4 + 0x8000 + 2 * i);
  for (int i = 0; i < 0x8000; ++i) w.le16(0).le16(0xffff);
  return w;
}

TEST(ShrinkingFile, ACutDuringTheDumpReadsLikeAFileThatWasShortFromTheStart) {
  struct Case {
    const char* name;
    Bytes wad;
    std::vector<std::size_t> cuts;  // the sizes the file is cut to
    Selection selection;
    std::string notice;  // the text must say that the file ends
    bool identify = false;
  };
  const std::string pastEnd = "// the lump runs past the end of the file: ";
  const std::string endsInside = "// the file ends inside this lump\n";
  // Each large lump comes first, after a directory of two entries, and an
  // ENDOOM after it that the cut takes whole.
  const std::size_t first = 12 + 2 * 16;
  const std::vector<std::size_t> insideFirst = {first + cutInto, first + cutInto + 5};
  const auto wadOf = [](const char* name, const Bytes& lump) {
    return WadBuilder().directoryFirst().lump(name, lump).lump("ENDOOM", Bytes(0x50, 0x20)).build();
  };
  WadBuilder longDirectory;
  longDirectory.directoryFirst();
  for (int i = 0; i < 0x2000; ++i) longDirectory.marker("S_START");
  // PNAMES far from every earlier read, cut inside its count and after it.
  const Bytes farPatchNames =
      WadBuilder().directoryFirst().lump("DEMO1", Bytes(cutInto, 0)).lump("PNAMES", manyPatchNames()).build();
  const std::size_t farStart = first + cutInto;
  const Case cases[] = {
      {"palettes", wadOf("PLAYPAL", Bytes(200 * 768, 7)), insideFirst, Selection::everything(), pastEnd},
      {"colour maps", wadOf("COLORMAP", Bytes(600 * 256, 9)), insideFirst, Selection::everything(), pastEnd},
      {"hex dump", wadOf("DEMO1", Bytes(0x20000, 0x41)), insideFirst, Selection::everything(), pastEnd},
      {"character dump", wadOf("DMXGUS", textLines(0x20000)), insideFirst, Selection::everything(), pastEnd},
      {"record table", wadOf("THINGS", manyThings()), insideFirst, Selection::everything(), pastEnd},
      {"patch names", wadOf("PNAMES", manyPatchNames()), insideFirst, Selection::everything(), pastEnd},
      {"texture table", wadOf("TEXTURE1", textureOfManyPatches()), insideFirst, Selection::everything(), endsInside},
      {"picture", wadOf("TITLEPIC", columnOfManyPosts()), insideFirst, Selection::everything(), endsInside},
      {"blockmap", wadOf("BLOCKMAP", blockmapOfManyBlocks()), insideFirst, Selection::everything(), endsInside},
      {"picture, identified", wadOf("TITLEPIC", columnOfManyPosts()), insideFirst, Selection::everything(), endsInside,
       true},
      {"directory",
       longDirectory.build(),
       {12 + cutInto, 12 + cutInto + 5},
       Selection::everything(),
       "// the directory runs past the end of the file after "},
      // A count the file no longer holds is not checked.
      {"patch-name count", farPatchNames, {farStart + 2, farStart + 4}, Selection::named("PNAMES"), pastEnd},
  };
  for (const Case& c : cases) {
    for (const std::size_t size : c.cuts) {
      SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(size));
      const std::string dump = dumpCutAfterOpening(c.wad, size, c.selection, c.identify);
      const std::string shortFromTheStart = dumpCutBeforeOpening(c.wad, size, c.selection, c.identify);
      // Compared whole, without the diff of two texts of megabytes.
      EXPECT_TRUE(dump == shortFromTheStart) << firstDifference(dump, shortFromTheStart);
      EXPECT_NE(dump.find(c.notice), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lumpwright::testing
