#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/line_writer.hpp"

namespace lumpwright::wad {

constexpr std::size_t hexLineBytes = 16;
// Room a line needs at the place it is written: "%8lx: ", sixteen "%02x ", four
// blanks, sixteen characters and the line end, and the few bytes that
// whole-word stores write past it.
constexpr std::size_t hexLineRoom = 10 + 3 * hexLineBytes + 4 + hexLineBytes + 1 + 8;

// Writes `bytes` as hex dump lines with `writer`, each as writeHexLine below
// writes it, numbering them from `offset` (a 32-bit sum); a last line of fewer
// than 16 bytes is not filled out.
void writeHexLines(foundation::LineWriter& writer, std::uint32_t offset, std::span<const std::uint8_t> bytes);

// Writes one hex dump line of 1 to 16 bytes at `place`: the offset as "%8lx: ",
// each byte as "%02x ", four blanks, each byte as itself from blank to tilde and
// as a period otherwise, and the line end; a short line is not filled out.
// Returns the end of the line.
char* writeHexLine(char* place, std::uint32_t offset, std::span<const std::uint8_t> line);

// Reads the bytes of one hex dump line as writeHexLine writes it, appending
// them to `bytes`: the offset (a layout hint, not checked), a colon, and the
// "%02x " groups up to the four blanks; what follows them is the characters'
// column, which the bytes give, so an edit need not change it. Returns false, adding nothing, when the line is
// no hex dump line.
bool readHexLine(std::string_view line, std::string& bytes);

// The same a byte or two at a time, for processors without the vector
// instructions that writeHexLine uses on whole lines when it can.
char* writeHexLinePortable(char* place, std::uint32_t offset, std::span<const std::uint8_t> line);

}  // namespace lumpwright::wad
