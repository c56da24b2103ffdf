/*
 * Copies a pipe, which cannot be repositioned, into an unnamed temporary file that can be, in
 * blocks of up to 64 KiB. The caller owns the descriptor returned; on failure the copy is closed
 * here.
 */
#include "wad/pipe_copy.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace lumpwright::wad {

namespace {

// Writes all `count` bytes; false when the file takes no more.
bool writeAll(int output, const std::uint8_t* bytes, std::size_t count) {
  while (count != 0) {
    // A write may take only part of the bytes, so the rest is offered again; one interrupted by a
    // signal is repeated.
    const ssize_t part = ::write(output, bytes, count);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) return false;
    bytes += part;
    count -= static_cast<std::size_t>(part);
  }
  return true;
}

}  // namespace

int copyPipe(int input, std::uint64_t limit, std::uint64_t& size) {
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/lumpwright-XXXXXX";
  const int copy = mkstemp(name.data());
  if (copy < 0) return -1;
  unlink(name.c_str());
  constexpr std::size_t blockSize = std::size_t{1} << 16;
  const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[blockSize]);
  size = 0;
  for (;;) {
    const ssize_t got = ::read(input, block.get(), blockSize);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) break;
    // `size` never exceeds `limit`, so the subtraction cannot wrap: with a limit of 100 and 90
    // bytes copied, a block of 11 fails.
    if (got < 0 || static_cast<std::uint64_t>(got) > limit - size ||
        !writeAll(copy, block.get(), static_cast<std::size_t>(got))) {
      ::close(copy);
      return -1;
    }
    size += static_cast<std::uint64_t>(got);
  }
  // The writes left the position at the end of the copy.
  if (lseek(copy, 0, SEEK_SET) != 0) {
    ::close(copy);
    return -1;
  }
  return copy;
}

}  // namespace lumpwright::wad
