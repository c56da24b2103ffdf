#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/output.hpp"
#include "identify/classifier.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::driver {

// Renders entries as the dump writes them, in memory, one at a time through
// one output whose buffer every entry reuses.
class MemoryRendering {
 public:
  // The rendering of one entry, valid until the next. A rendering that runs
  // out of memory, or meets an error that would end the dump, stops where it
  // stopped.
  const std::string& of(const identify::Rendering& rendering, wad::WadFile& file, const wad::DirEntry& entry);
  // Whether the last rendering ran to its end.
  bool whole() const { return whole_; }

 private:
  std::string text_;
  bool whole_ = false;
  foundation::Output memory_{[this](std::string_view block) { text_.append(block); }};
};

// The bytes of the lump that the file holds.
std::string lumpBytes(wad::WadFile& file, const wad::DirEntry& entry);

// The lines of a text whose every line ends with a line end.
std::vector<std::string_view> linesOf(std::string_view text);

}  // namespace lumpwright::driver
