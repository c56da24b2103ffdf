#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/descriptors.hpp"

namespace lumpwright::driver {

// Where bytes of a WAD being built lie: in memory, or at an offset of the
// lump store's temporary file.
struct BytesAt {
  // Null for bytes in the file.
  const char* memory = nullptr;
  std::uint64_t spooled = 0;

  BytesAt after(std::uint64_t count) const {
    return memory != nullptr ? BytesAt{memory + count, 0} : BytesAt{nullptr, spooled + count};
  }
};

// The bytes of one lump in the store.
struct StoredLump {
  BytesAt at;
  std::uint64_t length = 0;

  std::uint64_t size() const { return length; }
  bool empty() const { return length == 0; }
};

// The bytes of the lumps a build has read, until the WAD is written: the first
// ones in memory, up to a budget, and the rest in a temporary file (in TMPDIR,
// else /tmp, and unlinked at once), so that building a large WAD takes memory
// for its largest lump rather than for all of them. Throws OutputFileError
// when the file cannot be written or read.
class LumpStore {
 public:
  explicit LumpStore(std::uint64_t heldInMemory) : budget_(heldInMemory) {}
  ~LumpStore();
  LumpStore(const LumpStore&) = delete;
  LumpStore& operator=(const LumpStore&) = delete;

  StoredLump keep(std::string bytes);
  // A lump's bytes read back whole.
  std::string read(const StoredLump& lump);
  // Whether `count` bytes at `a` and at `b` are the same.
  bool same(BytesAt a, BytesAt b, std::uint64_t count);
  bool same(const StoredLump& lump, std::string_view bytes) {
    return lump.size() == bytes.size() && same(lump.at, {bytes.data(), 0}, bytes.size());
  }
  // Calls `write` with the `count` bytes at `at`, in pieces of at most a block.
  template <typename Write>
  void copy(BytesAt at, std::uint64_t count, Write write) {
    if (at.memory != nullptr) {
      write(std::string_view(at.memory, count));
      return;
    }
    for (std::uint64_t done = 0; done < count;) {
      const std::string_view block = readBlock(at.spooled + done, count - done, 0);
      write(block);
      done += block.size();
    }
  }

 private:
  // Up to a block of the `count` bytes in the file at `offset`, read into
  // scratch buffer `which` (0 or 1).
  std::string_view readBlock(std::uint64_t offset, std::uint64_t count, int which);
  [[noreturn]] static void fail(const char* what);

  static constexpr std::size_t blockSize = std::size_t{1} << 20;
  std::uint64_t budget_;
  std::uint64_t held_ = 0;
  std::deque<std::string> memory_;
  int file_ = -1;
  foundation::BufferedWrites writes_;
  std::unique_ptr<char[]> scratch_[2];
};

}  // namespace lumpwright::driver
