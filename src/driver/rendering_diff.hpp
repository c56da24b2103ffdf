#pragma once

#include <string_view>

#include "foundation/output.hpp"
#include "identify/formats.hpp"

namespace lumpwright::driver {

// What begins each line that shows a difference: a line of OLD's alone, a
// line of NEW's alone, and a line that both share, shown to head the others.
inline constexpr char removedMark = '-';
inline constexpr char addedMark = '+';
inline constexpr char sharedMark = ' ';

// Writes the lines by which the rendering `after` (NEW's) differs from
// `before` (OLD's), each after its mark, as `comparison` compares them: the
// rows that differ, after the heading lines they stand under (once for each
// heading), each OLD row before the NEW row that takes its place when the
// two are renderings of one kind (else all OLD rows of a stretch before its
// NEW rows); for a text, each run of lines that differ under an
// "@@ -l,n +l,n @@" line that numbers them. Writes nothing when the two are
// the same.
void writeRenderingChanges(foundation::Output& output, identify::Comparison comparison, std::string_view before,
                           std::string_view after, bool oneKind = true);

}  // namespace lumpwright::driver
