#pragma once

#include "foundation/output.hpp"
#include "foundation/progress.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::driver {

class FolderWriter;

struct SourceOptions {
  // Each lump that the folder form holds as a file is written there and
  // stands in the text as a reference to it.
  FolderWriter* folder = nullptr;
  // A rendering that its format knows to read back is not read back, but
  // when checked (the tests and the fuzz harness): then every rendering is,
  // and std::logic_error is thrown where a format was wrong.
  bool checked = false;
  // Told each entry before it is written.
  foundation::Progress progress;
};

// Writes the source text of the file into `output`: its `-i full` dump, every
// line in order, with the added lines that let --build write the same bytes
// back. A lump whose rendering does not read back into its bytes keeps the
// rendering as a view and is carried as hex after it.
void writeSource(wad::WadFile& file, foundation::Output& output, const SourceOptions& options = {});

}  // namespace lumpwright::driver
