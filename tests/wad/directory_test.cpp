/*
 * Checks that DirEntry::decode turns a raw directory record into position, length and name, using
 * records assembled by ByteWriter.
 */
#include "wad/directory.hpp"

#include <gtest/gtest.h>

#include "support/wad_builder.hpp"

namespace lumpwright::wad {
namespace {

using testing::Bytes;
using testing::ByteWriter;

// `bytes` must hold at least diskSize bytes, because the fixed-size span is made without a check.
DirEntry decoded(const Bytes& bytes) {
  DirEntry entry;
  entry.decode(std::span<const std::uint8_t, DirEntry::diskSize>(bytes.data(), DirEntry::diskSize));
  return entry;
}

TEST(DirEntry, DecodesLittleEndianFieldsAndTheNameUpToItsNul) {
  struct Case {
    Bytes bytes;
    std::uint32_t start;
    std::uint32_t length;
    std::string name;
  };
  // The cases cover values with the top bit set, a name of eight characters with no NUL, bytes
  // after the NUL that must not show up in the name, and an empty name.
  const Case cases[] = {
      {ByteWriter().le32(0x2c).le32(0xa).name("THINGS"), 0x2c, 0xa, "THINGS"},
      {ByteWriter().le32(0xfffffff0).le32(0x80000000).name("FLOOR0_1"), 0xfffffff0, 0x80000000, "FLOOR0_1"},
      {ByteWriter().le32(1).le32(2).raw({'w', '9', '4', '_', '1', 0, 'X', 'Y'}), 1, 2, "w94_1"},
      {ByteWriter().le32(0).le32(0).repeat(0, 8), 0, 0, ""},
  };
  for (const auto& c : cases) {
    const DirEntry entry = decoded(c.bytes);
    EXPECT_EQ(entry.diskStart, c.start);
    EXPECT_EQ(entry.diskLength, c.length);
    EXPECT_EQ(entry.name.view(), c.name);
  }
}

}  // namespace
}  // namespace lumpwright::wad
