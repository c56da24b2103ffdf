#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumpwright::testing {

using Bytes = std::vector<std::uint8_t>;

// Assembles little-endian records byte by byte.
class ByteWriter {
 public:
  ByteWriter& u8(unsigned value);
  ByteWriter& le16(int value);
  ByteWriter& le32(std::uint32_t value);
  // `text` in a NUL-filled field of `width` bytes (cut to the width).
  ByteWriter& name(std::string_view text, std::size_t width = 8);
  ByteWriter& raw(const Bytes& bytes);
  ByteWriter& repeat(std::uint8_t value, std::size_t count);
  const Bytes& bytes() const { return bytes_; }
  operator Bytes() const { return bytes_; }  // NOLINT(google-explicit-constructor)

 private:
  Bytes bytes_;
};

// Builds a WAD in memory: the 12-byte header, the lumps in order, then the
// directory. Entries may also be given raw, with any position and length.
class WadBuilder {
 public:
  WadBuilder& identification(std::string_view id);
  WadBuilder& lump(std::string_view name, Bytes bytes);
  WadBuilder& marker(std::string_view name) { return lump(name, {}); }
  // An entry whose position and length are given as they are, with no data.
  WadBuilder& rawEntry(std::string_view name, std::uint32_t diskStart, std::uint32_t diskLength);
  // Stores this count in the header instead of the number of entries.
  WadBuilder& entryCount(std::uint32_t count);
  // Puts the directory right after the header, before the lumps, so that
  // cutting the file cuts lumps and leaves the directory whole.
  WadBuilder& directoryFirst();
  Bytes build() const;

 private:
  struct Entry {
    std::string name;
    Bytes bytes;
    bool raw;
    std::uint32_t diskStart;
    std::uint32_t diskLength;
  };
  std::string identification_ = "PWAD";
  std::vector<Entry> entries_;
  bool directoryFirst_ = false;
  bool countSet_ = false;
  std::uint32_t count_ = 0;
};

// Writes `bytes` to a new file in the test's temporary folder; returns its path.
std::string writeTempFile(const Bytes& bytes, std::string_view name = "test.wad");

}  // namespace lumpwright::testing
