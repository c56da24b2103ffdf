#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/errors.hpp"
#include "foundation/string.hpp"

namespace lumpwright::wad {

using foundation::OpenFailed;
using foundation::ReadFailed;

// The open WAD file: the program's only access to it. It is opened read-only and
// knows its size, so every reader can ask how many bytes really exist before it
// trusts a length, a count or an offset taken from the file.
class WadFile {
 public:
  explicit WadFile(foundation::String path) : path_(std::move(path)) {}

  // Opens the file under its name, else with ".wad" appended; when neither
  // opens, throws OpenFailed.
  void open();
  void close() { stream_.reset(); }
  bool isOpen() const { return stream_ != nullptr; }
  const foundation::String& path() const { return path_; }

  std::uint64_t size() const { return size_; }

  // Plain read: up to `count` bytes from `position`; returns how many arrived.
  // The rest of the buffer is left as it was. Every read names its position:
  // the file has no cursor that one reader could move under another.
  std::size_t readAt(std::uint64_t position, void* buffer, std::size_t count);
  // How many bytes the plain reads have delivered since the file was made;
  // tests show with it how often a reader reads the same bytes.
  std::uint64_t bytesRead() const { return bytesRead_; }

  // How many of the `length` bytes from `start` lie inside the file.
  std::uint64_t bytesInside(std::uint64_t start, std::uint64_t length) const {
    if (start >= size_) return 0;
    return length < size_ - start ? length : size_ - start;
  }

  // Room for a lump read whole, lent to one reader at a time and given back
  // when it is done, so that reading lump after lump allocates and clears no
  // memory; a second reader while the first holds it gets room of its own. Its
  // bytes are whatever the last reader left there.
  struct Room {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
  };
  Room lendRoom(std::size_t size);
  void giveBack(Room room);

 private:
  struct Closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
  };
  bool tryOpen(const foundation::String& name);
  // Reads `count` bytes at `position` from the stream itself, seeking only when
  // the stream stands elsewhere.
  std::size_t readStream(std::uint64_t position, void* buffer, std::size_t count);

  foundation::String path_;
  std::unique_ptr<std::FILE, Closer> stream_;
  std::uint64_t size_ = 0;
  std::uint64_t bytesRead_ = 0;
  // The last two blocks read from the file: seeks and small reads inside them
  // cost no call to the stream. With two, the directory walk keeps its block
  // while the lumps it renders are read through the other.
  struct Window {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint64_t start = 0;
    std::size_t size = 0;
  };
  Window windows_[2];
  int lastUsed_ = 0;
  std::uint64_t streamPosition_ = 0;
  Room spareRoom_;
};

}  // namespace lumpwright::wad
