#include "wad/wad_file.hpp"

#include "foundation/output.hpp"

namespace lumpwright::wad {

using foundation::out;

bool WadFile::tryOpen(const foundation::String& name) {
  std::FILE* stream = std::fopen(name.text(), "rb");
  if (stream == nullptr) return false;
  stream_.reset(stream);
  size_ = 0;
  if (std::fseek(stream, 0, SEEK_END) == 0) {
    const long end = std::ftell(stream);
    if (end > 0) size_ = static_cast<std::uint64_t>(end);
  }
  std::fseek(stream, 0, SEEK_SET);
  position_ = 0;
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
  out().text("error opening input file ");
  out().text(path_.view());
  out().endLine();
  foundation::exitProgram(1);
}

void WadFile::seek(std::uint64_t position) {
  position_ = position;
  if (stream_ && position <= size_) std::fseek(stream_.get(), static_cast<long>(position), SEEK_SET);
}

std::size_t WadFile::readSome(void* buffer, std::size_t count) {
  const auto available = static_cast<std::size_t>(bytesInside(position_, count));
  if (available == 0) return 0;
  const std::size_t got = std::fread(buffer, 1, available, stream_.get());
  position_ += got;
  return got;
}

void WadFile::read(void* buffer, std::size_t count) {
  if (!isOpen() || readSome(buffer, count) != count) {
    out().text("error reading file ");
    out().text(path_.view());
    out().endLine();
    foundation::exitProgram(255);
  }
}

}  // namespace lumpwright::wad
