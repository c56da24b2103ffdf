/*
 * Wraps the POSIX calls behind scratch files and complete writes, leaving the cause of a failure
 * in errno.
 */
#include "foundation/descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace lumpwright::foundation {

int openTemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/lumpwright-XXXXXX";
  // Replaces the X's inside `name` itself, so the unlink below gets the real path.
  const int file = mkostemp(name.data(), O_CLOEXEC);
  if (file >= 0) unlink(name.c_str());
  return file;
}

bool writeAll(int descriptor, const void* bytes, std::size_t count) {
  const auto* at = static_cast<const char*>(bytes);
  while (count != 0) {
    const ssize_t part = ::write(descriptor, at, count);
    if (part < 0 && errno == EINTR) continue;
    if (part < 0) return false;
    // A zero return sets no errno, and retrying it could loop forever.
    if (part == 0) {
      errno = ENOSPC;
      return false;
    }
    at += part;
    count -= static_cast<std::size_t>(part);
  }
  return true;
}

}  // namespace lumpwright::foundation
