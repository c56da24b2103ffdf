#include "wad/lump_view.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/output.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

// A file of the bytes 0, 1, 2 ... 99, and lumps placed in it.
struct ViewedFile {
  ViewedFile() : file(foundation::String(writeTempFile(fileBytes()))) { file.open(); }
  static Bytes fileBytes() {
    Bytes bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
  }
  wad::DirEntry entry(std::uint32_t start, std::uint32_t length) {
    wad::DirEntry made;
    made.diskStart = start;
    made.diskLength = length;
    made.name = foundation::String("LUMP");
    return made;
  }
  wad::WadFile file;
};

// Every read is cut where the lump or the file ends, whichever comes first;
// readOnPastEnd is cut by the file alone.
TEST(LumpView, ReadsStopAtTheLumpOrTheFileWhicheverEndsFirst) {
  struct Case {
    const char* name;
    std::uint32_t start, length;
    std::uint64_t offset;
    std::size_t count;
    std::size_t inLump, onPastEnd;
  };
  const Case cases[] = {
      {"inside", 10, 20, 4, 8, 8, 8},
      {"across the lump's end", 10, 20, 16, 8, 4, 8},
      {"at the lump's end", 10, 20, 20, 8, 0, 8},
      {"far past the lump", 10, 20, 1000, 8, 0, 0},
      {"lump past the file's end", 90, 20, 4, 8, 6, 6},
      {"lump beyond the file", 200, 20, 0, 8, 0, 0},
      {"offset near 2^32", 10, 0xffffffff, 0xfffffff0, 8, 0, 0},
  };
  ViewedFile viewed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const wad::DirEntry entry = viewed.entry(c.start, c.length);
    const wad::LumpView lump(viewed.file, entry);
    std::vector<std::uint8_t> got(c.count, 0xee);
    EXPECT_EQ(lump.read(c.offset, got.data(), c.count), c.inLump);
    EXPECT_EQ(lump.bytesInside(c.offset, c.count), c.inLump);
    for (std::size_t i = 0; i < c.inLump; ++i) EXPECT_EQ(got[i], c.start + c.offset + i);
    EXPECT_EQ(got[c.inLump < c.count ? c.inLump : 0], c.inLump < c.count ? 0xee : c.start + c.offset);
    EXPECT_EQ(lump.readOnPastEnd(c.offset, got.data(), c.count), c.onPastEnd);
  }
}

// LumpBytes answers as LumpView::read does, from its copy of a small lump and
// from the file for a large one; a copy made in the room an earlier lump left
// shows none of that lump's bytes, and a second copy made while the first is
// held has room of its own.
TEST(LumpBytes, AnswersAsTheLumpReadsWhetherCopiedOrNot) {
  struct Case {
    const char* name;
    std::uint32_t start, length;
    std::uint64_t offset;
    std::size_t count;
  };
  const Case cases[] = {
      {"inside", 10, 20, 4, 8},
      {"across the lump's end", 10, 20, 16, 8},
      {"at the lump's end", 10, 20, 20, 8},
      {"lump past the file's end", 90, 20, 4, 8},
      {"lump beyond the file", 200, 20, 0, 8},
      {"offset near 2^32", 10, 0xffffffff, 0xfffffff0, 8},
  };
  ViewedFile viewed;
  // A large lump first, so that the later copies reuse its room.
  const wad::DirEntry whole = viewed.entry(0, 100);
  { const wad::LumpBytes first(wad::LumpView(viewed.file, whole)); }
  for (const std::uint64_t largestWhole : {wad::LumpBytes::defaultLargestWhole, std::uint64_t{0}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (largestWhole == 0 ? ", from the file" : ", copied"));
      const wad::DirEntry entry = viewed.entry(c.start, c.length);
      const wad::LumpView lump(viewed.file, entry);
      const wad::LumpBytes bytes(lump, largestWhole);
      std::vector<std::uint8_t> expected(c.count);
      expected.resize(lump.read(c.offset, expected.data(), c.count));
      std::vector<std::uint8_t> scratch(c.count);
      const std::span<const std::uint8_t> got = bytes.read(c.offset, c.count, scratch.data());
      EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()), expected);
      const wad::DirEntry otherEntry = viewed.entry(50, 4);
      const wad::LumpView other(viewed.file, otherEntry);
      const wad::LumpBytes held(other, largestWhole);
      const std::span<const std::uint8_t> again = bytes.read(c.offset, c.count, scratch.data());
      EXPECT_EQ(std::vector<std::uint8_t>(again.begin(), again.end()), expected);
      const std::span<const std::uint8_t> ofOther = held.read(0, 8, scratch.data());
      EXPECT_EQ(std::vector<std::uint8_t>(ofOther.begin(), ofOther.end()), (std::vector<std::uint8_t>{50, 51, 52, 53}));
    }
  }
}

// A short read that follows the lump's own offsets met the file's end when the
// lump runs past it, and the lump's own end otherwise.
TEST(LumpView, EndsMetTellsTheFileEndFromTheLumpEnd) {
  ViewedFile viewed;
  std::uint8_t bytes[8];
  const wad::DirEntry inside = viewed.entry(10, 20);
  wad::EndsMet lumpEnd;
  EXPECT_TRUE(lumpEnd.readWhole(wad::LumpView(viewed.file, inside), 12, bytes, 8));
  EXPECT_FALSE(lumpEnd.any());
  EXPECT_FALSE(lumpEnd.readWhole(wad::LumpView(viewed.file, inside), 16, bytes, 8));

  const wad::DirEntry cut = viewed.entry(90, 20);
  wad::EndsMet fileEnd;
  EXPECT_FALSE(fileEnd.readWhole(wad::LumpView(viewed.file, cut), 4, bytes, 8));

  std::string text;
  foundation::out().captureInto(&text);
  lumpEnd.note(foundation::out());
  foundation::out().flush();
  text += "|";
  fileEnd.note(foundation::out());
  foundation::out().captureInto(nullptr);
  EXPECT_EQ(text, "// the data runs past the end of the lump\n|// the file ends inside this lump\n");
}

}  // namespace
}  // namespace lumpwright::testing
