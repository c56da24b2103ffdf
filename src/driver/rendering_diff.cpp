#include "driver/rendering_diff.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/memory_rendering.hpp"
#include "foundation/line_writer.hpp"
#include "foundation/sequence_diff.hpp"

namespace lumpwright::driver {

namespace {

using identify::Comparison;

// What a line of a rendering is to the comparison.
enum class Role : std::uint8_t {
  // Empty or blanks alone.
  Blank,
  // "//" and what follows, after any blanks.
  Comment,
  // A row: "(" after any blanks, or a hex offset and a colon.
  Row,
  // Any other line that begins with a blank: it goes on with the row before.
  Continued,
  // A line that begins with a word.
  Words,
};

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// In a texture table a name, right-aligned, fills the first 8 columns.
constexpr std::size_t nameWidth = 8;

Role roleOf(std::string_view line, Comparison comparison) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return Role::Blank;
  if (line.substr(first, 2) == "//") return Role::Comment;
  if (line[first] == '(') return Role::Row;
  std::size_t digits = first;
  while (digits < line.size() && isHexDigit(line[digits])) ++digits;
  if (digits > first && digits < line.size() && line[digits] == ':') return Role::Row;
  if (comparison == Comparison::NamedRows) return first < nameWidth ? Role::Words : Role::Continued;
  return first > 0 ? Role::Continued : Role::Words;
}

// A row's text without its number, "   (   2)", which follows from its place.
std::string_view withoutRowNumber(std::string_view row) {
  std::size_t at = row.find_first_not_of(' ');
  if (at == std::string_view::npos || row[at] != '(') return row;
  ++at;
  while (at < row.size() && row[at] == ' ') ++at;
  const std::size_t digits = at;
  while (at < row.size() && isHexDigit(row[at])) ++at;
  if (at == digits || at >= row.size() || row[at] != ')') return row;
  return row.substr(at + 1);
}

// What a unit is to the rows after it: none (a row), a blank line, or a
// heading, as a comment or as a line of words or values.
enum class Heading : std::uint8_t { None, Blank, Comment, Other };

bool heads(Heading heading) { return heading == Heading::Comment || heading == Heading::Other; }

// A row, or a heading, of lines [first, first + count).
struct Unit {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  Heading heading = Heading::None;
};

// One rendering cut into units, each known by a number that is the same for
// equal units of both renderings.
struct Units {
  std::vector<std::string_view> lines;
  std::vector<Unit> units;
  std::vector<std::uint32_t> numbers;
};

Units cut(std::string_view text, Comparison comparison) {
  Units cut;
  cut.lines = linesOf(text);
  bool rowOpen = false;
  for (std::uint32_t i = 0; i < cut.lines.size(); ++i) {
    const Role role = comparison == Comparison::Text ? Role::Row : roleOf(cut.lines[i], comparison);
    if (role == Role::Continued && rowOpen) {
      ++cut.units.back().count;
      continue;
    }
    const bool words = role == Role::Words && comparison == Comparison::NamedRows;
    rowOpen = role == Role::Row || words;
    Heading heading = role == Role::Blank ? Heading::Blank : Heading::None;
    if (role == Role::Comment) heading = Heading::Comment;
    if (role == Role::Continued || (role == Role::Words && !words)) heading = Heading::Other;
    cut.units.push_back({i, 1, heading});
  }
  return cut;
}

// The text of a unit, all its lines, as rows are matched.
std::string_view keyOf(const Units& units, const Unit& unit, Comparison comparison) {
  const std::string_view first = units.lines[unit.first];
  const std::string_view last = units.lines[unit.first + unit.count - 1];
  const std::string_view whole(first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data()));
  return comparison == Comparison::Text ? whole : withoutRowNumber(whole);
}

// Numbers the units of both renderings, equal numbers for equal keys.
void number(Units& before, Units& after, Comparison comparison) {
  std::unordered_map<std::string_view, std::uint32_t> numbers;
  numbers.reserve(before.units.size() + after.units.size());
  for (Units* units : {&before, &after}) {
    units->numbers.reserve(units->units.size());
    for (const Unit& unit : units->units) {
      const auto [place, added] =
          numbers.try_emplace(keyOf(*units, unit, comparison), static_cast<std::uint32_t>(numbers.size()));
      units->numbers.push_back(place->second);
    }
  }
}

// Writes the rows that differ, each after the shared headings it stands
// under that have not been written yet. The headings of a row are the run of
// heading units before it, from its last comment lines on; a run written
// just before is not written again.
class RowWriter {
 public:
  RowWriter(foundation::Output& output, const Units& after) : output_(output), after_(after) {}

  void shared(std::uint32_t index) {
    const Unit& unit = after_.units[index];
    note(unit);
    if (heads(unit.heading)) pending_.push_back(index);
  }
  void changed(const Units& units, std::uint32_t index, char mark) {
    const Unit& unit = units.units[index];
    note(unit);
    writePending();
    if (heads(unit.heading)) written_.clear();
    write(units, unit, mark);
  }

 private:
  // A heading after a row, or a comment after a heading of words, begins the
  // headings of the rows after it; headings that a blank line ends (a notice)
  // head nothing.
  void note(const Unit& unit) {
    const bool starts =
        heads(unit.heading) && (!heads(last_) || (unit.heading == Heading::Comment && last_ == Heading::Other));
    if (starts || (unit.heading == Heading::Blank && heads(last_))) pending_.clear();
    last_ = unit.heading;
  }
  void writePending() {
    if (pending_.empty()) return;
    std::vector<std::string_view> lines;
    for (const std::uint32_t heading : pending_) {
      const Unit& unit = after_.units[heading];
      lines.insert(lines.end(), after_.lines.begin() + unit.first, after_.lines.begin() + unit.first + unit.count);
    }
    pending_.clear();
    if (lines == written_) return;
    foundation::LineWriter line(output_);
    for (const std::string_view each : lines) line.character(sharedMark).text(each).endLine();
    written_ = std::move(lines);
  }
  void write(const Units& units, const Unit& unit, char mark) {
    foundation::LineWriter line(output_);
    for (std::uint32_t i = unit.first; i < unit.first + unit.count; ++i)
      line.character(mark).text(units.lines[i]).endLine();
  }

  foundation::Output& output_;
  const Units& after_;
  std::vector<std::uint32_t> pending_;
  std::vector<std::string_view> written_;
  Heading last_ = Heading::None;
};

// "l,n" of a hunk line: the first line and the count, the count left out when
// it is 1, and for no lines the line before them.
void writeRange(foundation::LineWriter& line, std::uint32_t start, std::uint32_t count) {
  line.decimal(count == 0 ? start : start + 1);
  if (count != 1) line.character(',').decimal(count);
}

void writeTextChanges(foundation::Output& output, const Units& before, const Units& after,
                      const std::vector<foundation::SharedItem>& shared) {
  std::uint32_t i = 0;
  std::uint32_t j = 0;
  foundation::LineWriter line(output);
  const auto block = [&](std::uint32_t beforeEnd, std::uint32_t afterEnd) {
    if (i == beforeEnd && j == afterEnd) return;
    line.text("@@ -");
    writeRange(line, i, beforeEnd - i);
    line.text(" +");
    writeRange(line, j, afterEnd - j);
    line.text(" @@").endLine();
    for (; i < beforeEnd; ++i) line.character(removedMark).text(before.lines[i]).endLine();
    for (; j < afterEnd; ++j) line.character(addedMark).text(after.lines[j]).endLine();
  };
  for (const foundation::SharedItem item : shared) {
    block(item.before, item.after);
    i = item.before + 1;
    j = item.after + 1;
  }
  block(static_cast<std::uint32_t>(before.units.size()), static_cast<std::uint32_t>(after.units.size()));
}

void writeRowChanges(foundation::Output& output, const Units& before, const Units& after,
                     const std::vector<foundation::SharedItem>& shared, bool paired) {
  RowWriter writer(output, after);
  std::uint32_t i = 0;
  std::uint32_t j = 0;
  const auto block = [&](std::uint32_t beforeEnd, std::uint32_t afterEnd) {
    while (i < beforeEnd || j < afterEnd) {
      if (i < beforeEnd) writer.changed(before, i++, removedMark);
      if (j < afterEnd && (paired || i == beforeEnd)) writer.changed(after, j++, addedMark);
    }
  };
  for (const foundation::SharedItem item : shared) {
    block(item.before, item.after);
    writer.shared(item.after);
    i = item.before + 1;
    j = item.after + 1;
  }
  block(static_cast<std::uint32_t>(before.units.size()), static_cast<std::uint32_t>(after.units.size()));
}

}  // namespace

void writeRenderingChanges(foundation::Output& output, Comparison comparison, std::string_view before,
                           std::string_view after, bool oneKind) {
  Units beforeUnits = cut(before, comparison);
  Units afterUnits = cut(after, comparison);
  number(beforeUnits, afterUnits, comparison);
  const auto shared = foundation::sharedItems(beforeUnits.numbers, afterUnits.numbers);
  if (comparison == Comparison::Text) return writeTextChanges(output, beforeUnits, afterUnits, shared);
  writeRowChanges(output, beforeUnits, afterUnits, shared, oneKind);
}

}  // namespace lumpwright::driver
