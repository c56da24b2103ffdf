#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wad/lump_reading.hpp"

namespace lumpwright::driver {

// The source text of a WAD is its `-i full` dump with a few lines added, each a
// comment, that carry what the dump leaves out: the builder reads it back into
// the same bytes. Both directions share the lines below.

// The line after the dump header that marks a text as a source.
inline constexpr std::string_view sourceMarkLine =
    "// This text is a source: lumpwright --build TEXT OUT writes the WAD back from it.";
// Every added line below the header begins so.
inline constexpr std::string_view addedLinePrefix = wad::sourceLinePrefix;
// The last line; a text without it is cut and refused.
inline constexpr std::string_view closingLinePrefix = "// end of source: a file of ";
inline constexpr std::string_view closingLineSuffix = " bytes";
// Added lines, after the prefix.
inline constexpr std::string_view identificationWords = "identification ";
inline constexpr std::string_view nameFieldWords = "name field ";
inline constexpr std::string_view carriedWords = "the next ";
inline constexpr std::string_view carriedWordsEnd = " lines are a view; the bytes follow as hex";
inline constexpr std::string_view fillerWords = "bytes at ";
// Around a line of a view that would otherwise read as the start of an entry.
inline constexpr std::string_view viewLineWords = "a line of the view: ";
inline constexpr std::string_view viewLineEnd = " //";

// Whether `line` is an added line whose words begin with `words`.
bool isAddedLine(std::string_view line, std::string_view words);

// Whether a line ends the rendering of the lump before it: a listing line, an
// added line, the closing line or the notice of a cut directory.
bool endsRendering(std::string_view line);

// What the lines of one lump's rendering stand for: its bytes, or the first
// line (counted from 0) that is of no form the builder reads, and why.
// A rendering that asks for more than `largest` bytes (a REJECT's square) is
// refused before it takes the memory.
wad::LumpReading decodeRendering(std::span<const std::string_view> lines,
                                 std::uint64_t largest = std::numeric_limits<std::uint64_t>::max());

// Hex digits as bytes: "41 42 00" gives "AB\0"; nothing when malformed.
std::optional<std::string> readHexBytes(std::string_view text);

// Bytes as the hex digits that readHexBytes reads: "AB\0" gives "41 42 00".
std::string hexBytesText(std::string_view bytes);

}  // namespace lumpwright::driver
