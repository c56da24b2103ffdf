#pragma once

#include "foundation/output.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::driver {

class FolderWriter;

// Writes the source text of the file into `output`: its `-i full` dump, every
// line in order, with the added lines that let --build write the same bytes
// back. A lump whose rendering does not read back into its bytes keeps the
// rendering as a view and is carried as hex after it. With a folder, each lump
// that the folder form holds as a file is written there and stands in the text
// as a reference to it. A rendering that its format knows to read back is not
// read back, but with `checked` (the tests and the fuzz harness), which reads
// every rendering back and throws std::logic_error where a format was wrong.
void writeSource(wad::WadFile& file, foundation::Output& output, FolderWriter* folder = nullptr, bool checked = false);

}  // namespace lumpwright::driver
