/*
 * Encodes little-endian fields into a byte vector and lays lumps out as a WAD, which can then be
 * written to a temporary file. WadBuilder only collects entries and settings; build() works out
 * the positions and uses ByteWriter for the header, the lump data and the directory. Setters
 * return the object itself so that calls can be chained.
 */
#include "support/wad_builder.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace lumpwright::testing {

ByteWriter& ByteWriter::u8(unsigned value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  return *this;
}

ByteWriter& ByteWriter::le16(int value) {
  // The conversion wraps modulo 65536, so signed and unsigned fields share this method: -16 gives
  // F0 FF and 0x8001 gives 01 80.
  const auto bits = static_cast<std::uint16_t>(value);
  bytes_.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  bytes_.push_back(static_cast<std::uint8_t>(bits >> 8));
  return *this;
}

ByteWriter& ByteWriter::le32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  return *this;
}

ByteWriter& ByteWriter::name(std::string_view text, std::size_t width) {
  // A text that fills the width gets no closing NUL, as WAD names of eight characters require.
  for (std::size_t i = 0; i < width; ++i) bytes_.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  return *this;
}

ByteWriter& ByteWriter::raw(const Bytes& bytes) {
  // The argument must not be this writer's own buffer, as a vector cannot insert a range of
  // itself.
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteWriter& ByteWriter::repeat(std::uint8_t value, std::size_t count) {
  bytes_.insert(bytes_.end(), count, value);
  return *this;
}

WadBuilder& WadBuilder::identification(std::string_view id) {
  identification_ = std::string(id);
  return *this;
}

WadBuilder& WadBuilder::lump(std::string_view name, Bytes bytes) {
  // Names are not checked for duplicates; each call adds an entry, in call order.
  entries_.push_back({std::string(name), std::move(bytes), false, 0, 0});
  return *this;
}

WadBuilder& WadBuilder::rawEntry(std::string_view name, std::uint32_t diskStart, std::uint32_t diskLength) {
  entries_.push_back({std::string(name), {}, true, diskStart, diskLength});
  return *this;
}

WadBuilder& WadBuilder::entryCount(std::uint32_t count) {
  // A separate flag lets a count of 0 be stored too. Only the header changes: build() still writes
  // every entry.
  countSet_ = true;
  count_ = count;
  return *this;
}

WadBuilder& WadBuilder::directoryFirst() {
  directoryFirst_ = true;
  return *this;
}

Bytes WadBuilder::build() const {
  ByteWriter lumps;
  std::vector<std::uint32_t> starts;
  // A directory entry is 16 bytes: position, length and an 8-byte name. Raw entries count here
  // although they add no data.
  const auto directorySize = static_cast<std::uint32_t>(16 * entries_.size());
  std::uint32_t position = directoryFirst_ ? 12 + directorySize : 12;
  for (const auto& entry : entries_) {
    // An empty lump gets the position of whatever follows it, since it does not move the position
    // on.
    starts.push_back(entry.raw ? entry.diskStart : position);
    if (!entry.raw) {
      lumps.raw(entry.bytes);
      position += static_cast<std::uint32_t>(entry.bytes.size());
    }
  }
  ByteWriter directory;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& entry = entries_[i];
    directory.le32(starts[i]);
    directory.le32(entry.raw ? entry.diskLength : static_cast<std::uint32_t>(entry.bytes.size()));
    directory.name(entry.name);
  }
  ByteWriter wad;
  wad.name(identification_, 4);
  wad.le32(countSet_ ? count_ : static_cast<std::uint32_t>(entries_.size()));
  // After the loop, position is the end of the lump data. One 2-byte lump starts at 12 and puts
  // the directory at 14; with the directory first, the lump starts at 28 and the directory at 12.
  wad.le32(directoryFirst_ ? 12 : position);
  if (directoryFirst_) wad.raw(directory.bytes());
  wad.raw(lumps.bytes());
  if (!directoryFirst_) wad.raw(directory.bytes());
  return wad.bytes();
}

namespace {

// One folder per test process, removed when the process ends.
class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // The process id keeps test processes running at the same time out of each other's folders.
    path_ = std::filesystem::path(base ? base : "/tmp") / ("lumpwright-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // With an error code, a failed removal is ignored instead of thrown out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::string writeTempFile(const Bytes& bytes, std::string_view name) {
  // Created on the first call and destroyed at normal exit; an aborted process leaves its folder
  // behind.
  static TempFolder folder;
  static std::atomic<int> serial{0};
  // A numbered subfolder for each call lets the same file name be used again without overwriting
  // an earlier file.
  const auto subfolder = folder.path() / std::to_string(serial++);
  std::filesystem::create_directories(subfolder);
  const auto path = subfolder / std::string(name);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
  return path.string();
}

}  // namespace lumpwright::testing
