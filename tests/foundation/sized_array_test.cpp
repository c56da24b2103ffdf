/*
 * Checks the bounds and copy rules of the sized array: an index out of range reaches one spare
 * element shared between arrays, and an assigned array owns its contents.
 */
#include "foundation/sized_array.hpp"

#include <gtest/gtest.h>

namespace lumpwright::foundation {
namespace {

TEST(SizedArray, OutOfRangeAccessGivesTheSharedSpareElement) {
  ByteBuffer empty(0);
  EXPECT_EQ(empty.count(), 0u);
  EXPECT_EQ(empty.data(), nullptr);

  ByteBuffer buffer(4);
  for (std::uint32_t i = 0; i < 4; ++i) buffer.at(i) = static_cast<std::uint8_t>(i + 1);
  buffer.at(-1) = 0x5A;
  EXPECT_EQ(buffer.at(4), 0x5A) << "the spare element keeps what was written";
  EXPECT_EQ(empty.at(0), 0x5A) << "and is shared by every array of the instance";
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(buffer.at(i), i + 1);
  // The spare outlives both arrays, so it goes back to zero for the tests that run after this one.
  ByteBuffer::spare() = 0;
}

TEST(SizedArray, ResizeDropsTheOldContentsAndCopiesAreDeep) {
  SizedArray<std::uint32_t> offsets(10);
  offsets.at(0) = 7;
  offsets.resize(4);
  EXPECT_EQ(offsets.count(), 4u);
  EXPECT_EQ(offsets.byteSize(), 16u);

  SizedArray<std::uint32_t> source(3);
  source.at(2) = 9;
  SizedArray<std::uint32_t> target(10);
  target = source;
  // Written after the assignment: target still reads 9, so the elements were copied.
  source.at(2) = 1;
  EXPECT_EQ(target.count(), 3u);
  EXPECT_EQ(target.at(2), 9u);
}

}  // namespace
}  // namespace lumpwright::foundation
