/*
 * Creates folders and writes files into them through a held directory descriptor; the stored path
 * text serves only messages and the naming of subfolders. A folder has to be opened before files
 * are written or subfolders opened in it. Whole files go out in one call that cleans up after a
 * failure, while a stream is created first, then written block by block and closed. Failures come
 * back as text built from errno, and an empty text means success.
 */
#include "foundation/output_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/descriptors.hpp"
#include "foundation/number_text.hpp"

namespace lumpwright::foundation {

namespace {

std::string failure(const std::string& what, const std::string& path, int error) {
  return "cannot " + what + " " + path + ": " + std::strerror(error);
}

}  // namespace

// The source is left with -1, so its destructor closes nothing. The counter of temporary names is
// not carried over and starts at 0 again; names already taken are passed over when a file is made.
OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

OutputFolder::~OutputFolder() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string OutputFolder::openAt(int parent, const std::string& name, const std::string& path, bool followLink) {
  // EEXIST is no failure here: the open below decides whether what stands there is a folder.
  if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return failure("create folder", path, errno);
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  const int descriptor = ::openat(parent, name.c_str(), flags);
  if (descriptor < 0) {
    // O_NOFOLLOW answers ELOOP for a link, O_DIRECTORY ENOTDIR for a file.
    if (errno == ELOOP || errno == ENOTDIR) return path + " is not a folder";
    return failure("open folder", path, errno);
  }
  // The former folder is released only once the new one is open, so a failed call leaves the
  // object as it was.
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = descriptor;
  path_ = path;
  return {};
}

std::string OutputFolder::open(const std::string& path) { return openAt(AT_FDCWD, path, path, true); }

std::string OutputFolder::openInside(const OutputFolder& parent, const std::string& name) {
  return openAt(parent.descriptor_, name, parent.path_ + "/" + name, false);
}

OutputFolder::Stream::~Stream() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::string OutputFolder::Stream::write(std::span<const std::uint8_t> bytes) {
  if (writeAll(descriptor_, bytes.data(), bytes.size())) return {};
  return failure("write", path_, errno);
}

std::string OutputFolder::Stream::close() {
  const int descriptor = descriptor_;
  // Cleared before the close, so that the destructor does not close the same number again, even
  // when the close fails.
  descriptor_ = -1;
  if (::close(descriptor) == 0) return {};
  return failure("write", path_, errno);
}

std::string OutputFolder::create(const std::string& name, Stream& stream) const {
  stream.path_ = path_ + "/" + name;
  stream.descriptor_ = ::openat(descriptor_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (stream.descriptor_ < 0) return failure("create", stream.path_, errno);
  return {};
}

std::string OutputFolder::writeFile(const std::string& name, std::span<const std::uint8_t> bytes) const {
  const std::string path = path_ + "/" + name;
  // A name that is free is created and written in place, which spares the
  // rename and its lock on the folder: --png-all into a new folder takes half
  // the system time of bench/png. O_EXCL never opens what stands there already.
  const int fresh = ::openat(descriptor_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fresh >= 0) {
    const bool written = writeAll(fresh, bytes.data(), bytes.size());
    // Saved at once, because the close may overwrite errno.
    int error = errno;
    const bool closed = ::close(fresh) == 0;
    if (written && closed) return {};
    if (written) error = errno;
    ::unlinkat(descriptor_, name.c_str(), 0);
    return failure("write", path, error);
  }
  // Only a taken name goes on to the replacement below.
  if (errno != EEXIST) return failure("write", path, errno);
  std::string temporary;
  int descriptor = -1;
  do {
    temporary = ".lumpwright-" + decimalText(static_cast<std::uint64_t>(::getpid())) + "-" +
                decimalText(nextTemporary_++) + ".tmp";
    // A taken temporary name leads to another try with the next number: after -0.tmp comes -1.tmp.
    descriptor = ::openat(descriptor_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EEXIST);
  if (descriptor < 0) return failure("write", path, errno);
  const bool written = writeAll(descriptor, bytes.data(), bytes.size());
  int error = errno;
  const bool closed = ::close(descriptor) == 0;
  if (written && !closed) error = errno;
  // The rename comes last, so the old file stays until the new one is complete and closed.
  if (written && closed && ::renameat(descriptor_, temporary.c_str(), descriptor_, name.c_str()) == 0) return {};
  if (written && closed) error = errno;
  ::unlinkat(descriptor_, temporary.c_str(), 0);
  return failure("write", path, error);
}

}  // namespace lumpwright::foundation
