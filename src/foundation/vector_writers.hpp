#pragma once

#include <cstdint>

namespace lumpwright::foundation::vectors {

// The writers that have a version with SSSE3 byte shuffles beside their portable
// one; the callers ask available() and take the portable one otherwise.

// Whether this processor runs the writers below (x86 with SSSE3); asked once.
bool detect();
inline bool available() {
  static const bool have = detect();
  return have;
}

// Eight little-endian 16-bit values at `bytes`, each as "%4x" and a blank: 40
// characters, of 48 bytes stored.
char* eightHexWords(char* place, const std::uint8_t* bytes);

// A whole hex dump line of the 16 bytes at `bytes`: the offset as "%8x: ", each
// byte as "%02x ", four blanks, each byte as itself from blank to tilde and as
// a period otherwise, and the line end; 79 characters.
char* hexDumpLine(char* place, std::uint32_t offset, const std::uint8_t* bytes);

}  // namespace lumpwright::foundation::vectors
