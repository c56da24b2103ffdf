#pragma once

#include <cstddef>
#include <cstdint>

#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::wad {

// Reads inside one lump only, for formatters that follow offsets stored in the
// lump: nothing before its first byte, nothing from its length on, so that no
// other lump's bytes are shown as its own. A read that would leave the lump is
// cut there as the end of the file cuts one, and the reader remembers which end
// it met: the end of the file when the lump runs past it (it comes first),
// otherwise the end of the lump.
class LumpReader {
 public:
  LumpReader(WadFile& file, const DirEntry& entry) : file_(file), start_(entry.diskStart), length_(entry.diskLength) {}

  // The position, counted from the lump's first byte.
  std::uint64_t tell() const { return offset_; }
  void seek(std::uint64_t offset) { offset_ = offset; }

  // How many of `count` bytes from the position lie inside both the lump and
  // the file.
  std::uint64_t bytesInside(std::uint64_t count) const;
  // Up to `count` bytes from the position; returns how many arrived. A read cut
  // short meets an end. Inline, as pictures read each post in a few small reads.
  std::size_t readSome(void* buffer, std::size_t count) {
    const std::uint64_t left = offset_ < length_ ? length_ - offset_ : 0;
    // The lump bounds the read here, the file in WadFile::readSome.
    const std::size_t wanted = count < left ? count : static_cast<std::size_t>(left);
    file_.seek(start_ + offset_);
    const std::size_t got = wanted == 0 ? 0 : file_.readSome(buffer, wanted);
    offset_ += got;
    if (got < count) meetEnd();
    return got;
  }
  // Records that data the lump was to hold from the position is not there.
  void meetEnd();

  bool endMet() const { return fileEnded_ || leftLump_; }
  // The notice of each end met: "// the data runs past the end of the lump",
  // "// the file ends inside this lump".
  void noteEnds() const;

 private:
  WadFile& file_;
  std::uint64_t start_;
  std::uint64_t length_;
  std::uint64_t offset_ = 0;
  bool fileEnded_ = false;
  bool leftLump_ = false;
};

}  // namespace lumpwright::wad
