#pragma once

#include <string>
#include <vector>

#include "support/wad_builder.hpp"

namespace lumpwright::testing {

// One post of a picture column: its row start and its pixels.
struct Post {
  int row;
  Bytes pixels;
};

// A picture lump: the header, one offset per column, then each column's posts
// and its end marker.
Bytes pictureLump(int width, int height, int left, int top, const std::vector<std::vector<Post>>& columns);

// One patch placed on a texture: its origin and its PNAMES number.
struct Placement {
  int x;
  int y;
  int patch;
};
struct TextureSpec {
  std::string name;
  int width;
  int height;
  std::vector<Placement> patches;
};

// A TEXTURE1 or TEXTURE2 lump of these textures, found through their offsets.
Bytes textureLump(const std::vector<TextureSpec>& textures);
// A PNAMES lump of these names.
Bytes patchNamesLump(const std::vector<std::string>& names);

}  // namespace lumpwright::testing
