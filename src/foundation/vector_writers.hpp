#pragma once

#include <cstdint>

namespace lumpwright::foundation::vectors {

// The writers that have a version with SSSE3 byte shuffles beside their portable
// one; the callers ask available() and take the portable one otherwise.

// Whether this processor runs the writers below (x86 with SSSE3); asked once.
bool available();

// Eight little-endian 16-bit values at `bytes`, each as "%4x" and a blank: 40
// characters, of 48 bytes stored.
char* eightHexWords(char* place, const std::uint8_t* bytes);

// The 16 bytes at `bytes` as a hex dump line shows them after its offset: each
// as "%02x ", four blanks, and each as itself from blank to tilde and as a
// period otherwise; 68 characters, no line end.
char* hexDumpBytes(char* place, const std::uint8_t* bytes);

}  // namespace lumpwright::foundation::vectors
