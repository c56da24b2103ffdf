/*
 * Spools a pipe into a temporary file, block by block, so that its bytes can be read by position.
 */
#include "wad/pipe_copy.hpp"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "foundation/descriptors.hpp"

namespace lumpwright::wad {

int copyPipe(int input, std::uint64_t limit, std::uint64_t& size) {
  const int copy = foundation::openTemporaryFile();
  if (copy < 0) return -1;
  constexpr std::size_t blockSize = std::size_t{1} << 16;
  const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[blockSize]);
  size = 0;
  for (;;) {
    const ssize_t got = ::read(input, block.get(), blockSize);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) break;
    // `size` never exceeds `limit`, so the subtraction cannot wrap: with a limit of 100 and 90
    // copied, a block of 11 fails.
    if (got < 0 || static_cast<std::uint64_t>(got) > limit - size ||
        !foundation::writeAll(copy, block.get(), static_cast<std::size_t>(got))) {
      ::close(copy);
      return -1;
    }
    size += static_cast<std::uint64_t>(got);
  }
  // The writes left the position at the end.
  if (lseek(copy, 0, SEEK_SET) != 0) {
    ::close(copy);
    return -1;
  }
  return copy;
}

}  // namespace lumpwright::wad
