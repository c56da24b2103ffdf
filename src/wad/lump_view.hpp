#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/output.hpp"
#include "wad/directory.hpp"
#include "wad/wad_file.hpp"

namespace lumpwright::wad {

// One lump of the file, read by position: its name, where it lies, how long the
// directory says it is, and its bytes at an offset counted from its first byte.
// A read never reaches outside the lump, so that no other lump's bytes are shown
// as its own; the default BLOCKMAP, which is meant to read on past its end,
// says so by its own call (readOnPastEnd).
class LumpView {
 public:
  LumpView(WadFile& file, const DirEntry& entry) : file_(&file), entry_(&entry) {}

  std::string_view name() const { return entry_->name.view(); }
  std::uint64_t position() const { return entry_->diskStart; }
  std::uint32_t length() const { return entry_->diskLength; }

  // How many of the lump's bytes the file holds. Asked anew each time: after a
  // read has found the file cut since it was opened, it counts fewer.
  std::uint64_t bytesInside() const { return file_->bytesInside(position(), length()); }
  bool runsPastFileEnd() const { return bytesInside() < length(); }
  // How many of the `count` bytes from `offset` lie inside both the lump and the file.
  std::uint64_t bytesInside(std::uint64_t offset, std::uint64_t count) const {
    if (offset >= length()) return 0;
    const std::uint64_t left = length() - offset;
    return file_->bytesInside(position() + offset, count < left ? count : left);
  }

  // Up to `count` bytes from `offset`, as many as the lump and the file hold from
  // there; returns how many arrived. Inline, as pictures read each post in a few
  // small reads.
  std::size_t read(std::uint64_t offset, void* buffer, std::size_t count) const {
    const std::uint64_t left = offset < length() ? length() - offset : 0;
    // The lump bounds the read here, the file in WadFile::readAt.
    const std::size_t wanted = count < left ? count : static_cast<std::size_t>(left);
    return wanted == 0 ? 0 : file_->readAt(position() + offset, buffer, wanted);
  }
  // The bytes of the lump that the file holds, read whole: fewer than its
  // length when it runs past the end of the file.
  std::vector<std::uint8_t> readWhole() const;
  // The same bounded by the file alone: for the default BLOCKMAP, whose lists are
  // read one after the other and may run on into the lumps that follow.
  std::size_t readOnPastEnd(std::uint64_t offset, void* buffer, std::size_t count) const {
    return file_->readAt(position() + offset, buffer, count);
  }
  // How many of the `count` bytes from `offset` the file holds, the lump's end
  // aside: what readOnPastEnd can deliver.
  std::uint64_t bytesInsideFile(std::uint64_t offset, std::uint64_t count) const {
    return file_->bytesInside(position() + offset, count);
  }
  WadFile& file() const { return *file_; }

 private:
  WadFile* file_;
  const DirEntry* entry_;
};

// The bytes of a lump for a reader that asks for many small pieces of it, as a
// picture's posts are read: a lump of at most `largestWhole` bytes is read once,
// whole, into room the file lends from lump to lump; a larger one is read from
// the file at each request, so that memory never holds it. Its answers are
// those of LumpView::read. (callgrind of freedoom2 -i full in bench/run: the
// picture check and dump read each post header through the file before, some
// 90 M instructions more.)
class LumpBytes {
 public:
  static constexpr std::uint64_t defaultLargestWhole = std::uint64_t{1} << 20;

  explicit LumpBytes(const LumpView& lump, std::uint64_t largestWhole = defaultLargestWhole);
  ~LumpBytes() { lump_.file().giveBack(std::move(room_)); }
  LumpBytes(const LumpBytes&) = delete;
  LumpBytes& operator=(const LumpBytes&) = delete;

  const LumpView& lump() const { return lump_; }
  // The copy of a small lump; nothing for a large one.
  std::span<const std::uint8_t> copy() const {
    return whole_ ? std::span<const std::uint8_t>(room_.bytes.get(), size_) : std::span<const std::uint8_t>();
  }

  // Up to `count` bytes from `offset`, as many as the lump and the file hold
  // from there: in the lump's copy, or, for a large lump, read into `scratch`,
  // which has room for `count` bytes.
  std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t count, std::uint8_t* scratch) const {
    if (!whole_) return {scratch, lump_.read(offset, scratch, count)};
    if (offset >= size_) return {};
    const std::uint64_t left = size_ - offset;
    return {room_.bytes.get() + offset, count < left ? count : static_cast<std::size_t>(left)};
  }

 private:
  LumpView lump_;
  WadFile::Room room_;
  bool whole_ = false;
  // How many bytes the copy holds: fewer than the lump's length when the file
  // ends inside it.
  std::size_t size_ = 0;
};

// For renderings that follow offsets stored in the lump: which end a read that
// came up short met. The end of the file, when the lump runs past it (it comes
// first), otherwise the end of the lump.
class EndsMet {
 public:
  // Records that data the lump was to hold is not there; asked after the read,
  // which learns of a file cut since it was opened.
  void meet(const LumpView& lump) {
    if (lump.runsPastFileEnd()) {
      fileEnded_ = true;
    } else {
      leftLump_ = true;
    }
  }
  // Reads `count` bytes from `offset` and records an end when fewer arrive.
  bool readWhole(const LumpView& lump, std::uint64_t offset, void* buffer, std::size_t count) {
    if (lump.read(offset, buffer, count) == count) return true;
    meet(lump);
    return false;
  }
  bool any() const { return fileEnded_ || leftLump_; }
  // The notice of each end met: "// the data runs past the end of the lump",
  // "// the file ends inside this lump".
  void note(foundation::Output& output) const;

 private:
  bool fileEnded_ = false;
  bool leftLump_ = false;
};

}  // namespace lumpwright::wad
