/*
 * Builds picture, texture and patch-name lumps as raw bytes for the tests. The first two keep two
 * writers, one for the offset table and one for the data it points into, and join them at the end.
 * An offset is therefore the fixed size of the table part plus the data written so far.
 */
#include "support/image_lumps.hpp"

#include <cstdint>

namespace lumpwright::testing {

Bytes pictureLump(int width, int height, int left, int top, const std::vector<std::vector<Post>>& columns) {
  ByteWriter header;
  header.le16(width).le16(height).le16(left).le16(top);
  ByteWriter data;
  // The data starts behind 8 header bytes and 4 per column: 2 columns give 8 + 8 = 16. The count
  // comes from `columns`, while `width` is written unchecked.
  auto offset = static_cast<std::uint32_t>(8 + 4 * columns.size());
  for (const auto& column : columns) {
    header.le32(offset + static_cast<std::uint32_t>(data.bytes().size()));
    for (const Post& post : column) {
      data.u8(static_cast<unsigned>(post.row)).u8(static_cast<unsigned>(post.pixels.size())).u8(0);
      data.raw(post.pixels).u8(0);
    }
    // A column without posts consists of this byte alone.
    data.u8(0xff);
  }
  return header.raw(data.bytes());
}

Bytes textureLump(const std::vector<TextureSpec>& textures) {
  ByteWriter table;
  table.le32(static_cast<std::uint32_t>(textures.size()));
  ByteWriter entries;
  // With 2 textures the first entry starts at 4 + 8 = 12.
  const auto first = static_cast<std::uint32_t>(4 + 4 * textures.size());
  for (const TextureSpec& texture : textures) {
    table.le32(first + static_cast<std::uint32_t>(entries.bytes().size()));
    entries.name(texture.name).le16(0).le16(0).le16(texture.width).le16(texture.height).le16(0).le16(0);
    entries.le16(static_cast<int>(texture.patches.size()));
    for (const Placement& placement : texture.patches) {
      entries.le16(placement.x).le16(placement.y).le16(placement.patch).le16(1).le16(0);
    }
  }
  return table.raw(entries.bytes());
}

Bytes patchNamesLump(const std::vector<std::string>& names) {
  ByteWriter lump;
  lump.le32(static_cast<std::uint32_t>(names.size()));
  for (const std::string& name : names) lump.name(name);
  return lump;
}

}  // namespace lumpwright::testing
