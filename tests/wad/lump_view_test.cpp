#include "wad/lump_view.hpp"

#include <gtest/gtest.h>

#include <cstdint>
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
  lumpEnd.note();
  foundation::out().flush();
  text += "|";
  fileEnd.note();
  foundation::out().captureInto(nullptr);
  EXPECT_EQ(text, "// the data runs past the end of the lump\n|// the file ends inside this lump\n");
}

}  // namespace
}  // namespace lumpwright::testing
