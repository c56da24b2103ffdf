/*
 * Keeps lump bytes in strings while a memory budget lasts and otherwise appends them to one
 * temporary file, opened at the first lump that does not fit. A StoredLump holds a pointer or a
 * file offset, which the reading methods follow back to the bytes. File reads go through
 * readBlock, whose scratch buffers are reused.
 */
#include "driver/lump_store.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/errors.hpp"

namespace lumpwright::driver {

LumpStore::~LumpStore() {
  if (file_ >= 0) close(file_);
}

StoredLump LumpStore::keep(std::string bytes) {
  const std::uint64_t length = bytes.size();
  if (length == 0) return {};
  // A lump over the budget does not close memory to later ones: with a budget of 100 and 90 held,
  // 20 bytes go to the file and the next 10 still stay in memory.
  if (held_ + length <= budget_) {
    // A lump decoded into a string that grew as it went may hold twice its
    // bytes; the budget is of the memory held.
    if (bytes.capacity() - length > length / 8) bytes.shrink_to_fit();
    held_ += length;
    // A deque leaves its elements in place as it grows at the end, so this pointer stays valid,
    // even for a short string stored inside its own object.
    return {{memory_.emplace_back(std::move(bytes)).data(), 0}, length};
  }
  if (file_ < 0) {
    file_ = foundation::openTemporaryFile();
    if (file_ < 0) fail("cannot create a temporary file for the lumps");
    writes_ = foundation::BufferedWrites(file_);
  }
  const StoredLump stored{{nullptr, writes_.written()}, length};
  if (!writes_.write(bytes)) fail("cannot write the temporary file of lumps");
  return stored;
}

std::string LumpStore::read(const StoredLump& lump) {
  std::string bytes;
  bytes.reserve(lump.size());
  copy(lump.at, lump.size(), [&bytes](std::string_view block) { bytes += block; });
  return bytes;
}

bool LumpStore::same(BytesAt a, BytesAt b, std::uint64_t count) {
  if (a.memory == b.memory && a.spooled == b.spooled) return true;
  if (a.memory != nullptr && b.memory != nullptr) return std::memcmp(a.memory, b.memory, count) == 0;
  // Bytes in memory are compared with the file's a block at a time.
  for (std::uint64_t done = 0; done < count;) {
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, blockSize));
    const BytesAt x = a.after(done);
    const BytesAt y = b.after(done);
    // The two sides use separate scratch buffers, since a second read into the same one would
    // overwrite the first block.
    const char* first = x.memory != nullptr ? x.memory : readBlock(x.spooled, step, 0).data();
    const char* second = y.memory != nullptr ? y.memory : readBlock(y.spooled, step, 1).data();
    if (std::memcmp(first, second, step) != 0) return false;
    done += step;
  }
  return true;
}

std::string_view LumpStore::readBlock(std::uint64_t offset, std::uint64_t count, int which) {
  // pread sees only what has reached the file, so buffered writes go out first.
  if (!writes_.flush()) fail("cannot write the temporary file of lumps");
  std::unique_ptr<char[]>& scratch = scratch_[which];
  if (!scratch) scratch = std::make_unique<char[]>(blockSize);
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, blockSize));
  for (std::size_t got = 0; got < wanted;) {
    const ssize_t part = pread(file_, scratch.get() + got, wanted - got, static_cast<off_t>(offset + got));
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) fail("cannot read the temporary file of lumps");
    got += static_cast<std::size_t>(part);
  }
  return {scratch.get(), wanted};
}

void LumpStore::fail(const char* what) {
  throw foundation::OutputFileError(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace lumpwright::driver
