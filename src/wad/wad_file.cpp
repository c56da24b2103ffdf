#include "wad/wad_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "wad/pipe_copy.hpp"

namespace lumpwright::wad {

namespace {

constexpr std::size_t windowCapacity = std::size_t{1} << 16;

// The most a pipe may deliver: what a WAD's 32-bit positions can address.
constexpr std::uint64_t largestPipedFile = std::uint64_t{1} << 32;

}  // namespace

// Only a regular file is dumped as it stands. A pipe is read to its end first,
// into a temporary file, so that it can be read at any position; a directory or
// a device counts as a file that cannot be opened.
bool WadFile::tryOpen(const foundation::String& name) {
  const int descriptor = ::open(name.text(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  int readable = -1;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    readable = descriptor;
    size_ = static_cast<std::uint64_t>(status.st_size);
  } else if (S_ISFIFO(status.st_mode)) {
    readable = copyPipe(descriptor, largestPipedFile, size_);
    ::close(descriptor);
  } else {
    ::close(descriptor);
  }
  if (readable < 0) return false;
  std::FILE* stream = fdopen(readable, "rb");
  if (stream == nullptr) {
    ::close(readable);
    return false;
  }
  stream_.reset(stream);
  // Reads go through the window below; the stream needs no buffer of its own.
  std::setvbuf(stream, nullptr, _IONBF, 0);
  streamPosition_ = 0;
  for (Window& window : windows_) {
    window.size = 0;
    if (!window.bytes) window.bytes.reset(new std::uint8_t[windowCapacity]);
  }
  return true;
}

void WadFile::open() {
  if (isOpen()) return;
  if (tryOpen(path_)) return;
  const foundation::String withExtension = path_ + ".wad";
  if (tryOpen(withExtension)) {
    path_ = withExtension;
    return;
  }
  throw OpenFailed(path_);
}

std::size_t WadFile::readStream(std::uint64_t position, void* buffer, std::size_t count) {
  if (position != streamPosition_) {
    if (std::fseek(stream_.get(), static_cast<long>(position), SEEK_SET) != 0) {
      size_ = std::min(size_, position);
      return 0;
    }
    streamPosition_ = position;
  }
  const std::size_t got = std::fread(buffer, 1, count, stream_.get());
  streamPosition_ += got;
  // Every read asks only for bytes inside the file, so a short one means the
  // file has been cut since it was opened: it ends here now, for every later
  // read and notice.
  if (got < count) size_ = std::min(size_, position + got);
  return got;
}

std::size_t WadFile::readAt(std::uint64_t position, void* buffer, std::size_t count) {
  auto* target = static_cast<std::uint8_t*>(buffer);
  std::size_t remaining = static_cast<std::size_t>(bytesInside(position, count));
  std::size_t delivered = 0;
  while (remaining != 0) {
    Window* hit = nullptr;
    for (int i = 0; i < 2; ++i) {
      Window& window = windows_[i];
      if (position >= window.start && position < window.start + window.size) {
        hit = &window;
        lastUsed_ = i;
        break;
      }
    }
    if (hit != nullptr) {
      const auto offset = static_cast<std::size_t>(position - hit->start);
      const std::size_t part = std::min(remaining, hit->size - offset);
      std::memcpy(target + delivered, hit->bytes.get() + offset, part);
      delivered += part;
      remaining -= part;
      position += part;
      continue;
    }
    if (remaining >= windowCapacity / 4) {
      // Large reads go straight into the caller's buffer: one copy fewer, and
      // the windows keep what the small reads around them still need, such as
      // the directory.
      const std::size_t got = readStream(position, target + delivered, remaining);
      delivered += got;
      position += got;
      break;
    }
    // A read that goes on where a window ends refills that window, so that a
    // lump read straight through leaves the other one (the directory, say) in
    // place; any other read refills the window used less recently.
    int refill = 1 - lastUsed_;
    for (int i = 0; i < 2; ++i) {
      if (windows_[i].size != 0 && position == windows_[i].start + windows_[i].size) refill = i;
    }
    lastUsed_ = refill;
    Window& window = windows_[lastUsed_];
    window.start = position;
    // Never past the end of the file, which would cost one more read to learn it.
    window.size =
        readStream(position, window.bytes.get(), static_cast<std::size_t>(bytesInside(position, windowCapacity)));
    if (window.size == 0) break;
  }
  bytesRead_ += delivered;
  return delivered;
}

WadFile::Room WadFile::lendRoom(std::size_t size) {
  Room room = std::exchange(spareRoom_, Room{});
  if (room.capacity < size) {
    // Left uninitialised: only the bytes a read delivers are ever looked at.
    room.bytes.reset(new std::uint8_t[size]);
    room.capacity = size;
  }
  return room;
}

void WadFile::giveBack(Room room) {
  if (room.capacity > spareRoom_.capacity) spareRoom_ = std::move(room);
}

}  // namespace lumpwright::wad
