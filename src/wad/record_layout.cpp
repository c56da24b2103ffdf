#include "wad/record_layout.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/blanks.hpp"
#include "foundation/bytes.hpp"
#include "wad/hex_line.hpp"

namespace lumpwright::wad {

namespace {

// The lines of a title, top to bottom.
std::vector<std::string_view> titleLines(std::string_view title) {
  // An empty title has no lines at all, while one that closes with a line end has an empty last
  // line, which still takes up a line of the heading.
  std::vector<std::string_view> lines;
  if (title.empty()) return lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = title.find('\n', start);
    lines.push_back(title.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// Writes `text` into `line` so that it ends at `end` (right-aligned, or begins
// at the line's start when it is longer) or begins at `start` (left-aligned),
// widening the line as needed.
void place(std::string& line, std::string_view text, std::size_t start, std::size_t end, Align align) {
  // A right-aligned text of 2 characters with `end` 10 starts at 8. The text replaces what stands
  // there, the line's leading "//" too when it starts at 0.
  const std::size_t from = align == Align::Left ? start : (text.size() < end ? end - text.size() : 0);
  if (line.size() < from + text.size()) line.resize(from + text.size(), ' ');
  line.replace(from, text.size(), text);
}

}  // namespace

// Finds the tallest title first, then sets every title on the bottom lines, so that a one-line
// title in a heading of three lines stands on the third, next to the rows. `index` may be null;
// the fields then start at column 0.
std::string composeHeading(const IndexColumn* index, std::span<const std::span<const Field>> rows) {
  std::size_t lineCount = index != nullptr ? titleLines(index->title).size() : 0;
  for (const std::span<const Field> fields : rows) {
    for (const Field& field : fields) lineCount = std::max(lineCount, titleLines(field.title).size());
  }
  std::vector<std::string> lines(lineCount, std::string("//"));
  const std::size_t start = index != nullptr ? index->columnWidth() : 0;
  if (index != nullptr) {
    const std::vector<std::string_view> cells = titleLines(index->title);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      place(lines[lineCount - cells.size() + i], cells[i], 0, start, Align::Left);
    }
  }
  for (const std::span<const Field> fields : rows) {
    // Each row of fields starts again at the same column, so the titles of several rows share the
    // heading's lines, and a later one overwrites an earlier one where they meet.
    std::size_t column = start;
    for (const Field& field : fields) {
      const std::vector<std::string_view> cells = titleLines(field.title);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        // A left-aligned title begins above the value itself, past the text written before it; a
        // right-aligned one ends with the column.
        place(lines[lineCount - cells.size() + i], cells[i], column + field.before.size(), column + field.columnWidth(),
              field.align);
      }
      column += field.columnWidth();
    }
  }
  std::string heading;
  for (std::string& line : lines) {
    // On a line of blanks only, the search gives npos, and adding 1 makes that 0, so the whole
    // line is emptied.
    line.erase(line.find_last_not_of(' ') + 1);
    heading += line;
    heading += '\n';
  }
  return heading;
}

std::string composeHeading(const LayoutView& layout) {
  const std::span<const Field> fields = layout.fields;
  return composeHeading(layout.index.shown() ? &layout.index : nullptr, std::span(&fields, 1));
}

namespace {

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A word without the texts written before and after the value, or nothing
// when they are not there.
bool strip(std::string_view& word, const std::string_view before, const std::string_view after) {
  // Words are split at blanks, so the blanks in these texts can never be part of `word`. With "("
  // and ")" around the value, "(12)" becomes "12".
  const std::string_view head = withoutBlanks(before);
  const std::string_view tail = withoutBlanks(after);
  // The sizes are compared first, so that the two texts cannot share characters of a short word;
  // on failure `word` keeps its value for the error text.
  if (word.size() < head.size() + tail.size() || word.substr(0, head.size()) != head ||
      word.substr(word.size() - tail.size()) != tail)
    return false;
  word = word.substr(head.size(), word.size() - head.size() - tail.size());
  return true;
}

std::string readNumber(const Field& field, std::string_view word, std::uint32_t& bits) {
  const auto largest = static_cast<std::uint32_t>((std::uint64_t{1} << (8 * field.size)) - 1);
  // Hex in range, as nearly every value is written, is read inline.
  if (field.shown == Shown::Hex && readHexValue(word, largest, bits).empty()) return "";
  return readValue(word, largest, bits, field.name);
}

// The text written after a value, without the period that a decimal keeps as
// part of its number.
std::string_view afterNumber(const Field& field) {
  if (field.shown == Shown::Decimal && field.after.ends_with('.')) return field.after.substr(0, field.after.size() - 1);
  return field.after;
}

// Reads the fields of a row, after its index column, into `record` and counts
// them, one more than the layout has when words are left over. With
// `blankNames`, a name whose whole column is blank is empty; otherwise each
// field is the next word.
std::string readFields(const LayoutView& layout, std::string_view line, bool blankNames, std::string& record,
                       std::size_t& count) {
  Words words(line);
  count = 0;
  for (const Field& field : layout.fields) {
    // A column starts where the value before it ended, or where the fill of a
    // left-aligned value ended.
    const std::size_t column = words.at();
    if (blankNames && field.shown == Shown::Name && words.passBlankColumn(field.columnWidth())) {
      ++count;
      record.append(field.size, '\0');
      continue;
    }
    std::string_view word = words.next();
    if (word.empty()) return "";
    ++count;
    if (field.align == Align::Left) words.skipBlanks(column + field.columnWidth());
    if (!strip(word, field.before, afterNumber(field))) return "malformed value '" + std::string(word) + "'";
    if (field.shown == Shown::Name) {
      std::string name = foundation::unescape(word);
      if (name.size() > field.size)
        return "name '" + std::string(word) + "' longer than " + std::to_string(field.size) + " bytes";
      name.resize(field.size, '\0');
      record += name;
      continue;
    }
    std::uint32_t bits = 0;
    if (std::string error = readNumber(field, word, bits); !error.empty()) return error;
    foundation::appendLe(record, bits, field.size);
  }
  if (!words.next().empty()) ++count;
  return "";
}

// Whether every field of a layout stands alone in its column, with blanks
// before it and nothing after it but a decimal's period, so that a row as the
// dump writes it is its words.
bool fieldsAreWords(const LayoutView& layout) {
  return std::all_of(layout.fields.begin(), layout.fields.end(), [](const Field& field) {
    return withoutBlanks(field.before).empty() && withoutBlanks(afterNumber(field)).empty();
  });
}

// Reads the fields of a row of such a layout word by word, as nearly every
// row is written: each number in range, each name without escapes and within
// its field, nothing left over. False for anything else, which readFields
// reads and names the fault of.
bool readWords(const LayoutView& layout, std::string_view line, std::string& record) {
  std::array<char, 64> bytes;
  if (layout.size > bytes.size()) return false;
  std::size_t placed = 0;
  const char* at = line.data();
  const char* const end = at + line.size();
  for (const Field& field : layout.fields) {
    const char* const word = foundation::pastBlanks(at, end);
    at = foundation::toBlank(word, end);
    const auto length = static_cast<std::size_t>(at - word);
    if (length == 0 || placed + field.size > layout.size) return false;
    if (field.shown == Shown::Name) {
      if (length > field.size || std::memchr(word, '\\', length) != nullptr) return false;
      std::memcpy(bytes.data() + placed, word, length);
      std::memset(bytes.data() + placed + length, 0, field.size - length);
    } else {
      // A number's field takes 1 to 4 bytes: the largest value each holds, and
      // the bits a negative decimal is read in, as readNumber reads them.
      static constexpr std::uint32_t largest[] = {0, 0xff, 0xffff, 0xffffff, 0xffffffff};
      static constexpr unsigned bits[] = {0, 8, 16, 32, 32};
      std::uint32_t value = 0;
      if (field.size > 4 || foundation::readFieldNumber({word, length}, bits[field.size], largest[field.size], value) !=
                                foundation::FieldNumber::Read)
        return false;
      foundation::writeLe(bytes.data() + placed, value, field.size);
    }
    placed += field.size;
  }
  if (foundation::pastBlanks(at, end) != end) return false;
  record.append(bytes.data(), placed);
  return true;
}

// What reading a layout's rows needs to know of it, found once for a table:
// the texts its index column opens and closes with, and whether its rows may
// be read as their words.
struct RowForm {
  explicit RowForm(const LayoutView& of)
      : layout(of),
        open(withoutBlanks(of.index.before)),
        close(withoutBlanks(of.index.after)),
        asWords(fieldsAreWords(of)) {}
  const LayoutView& layout;
  std::string_view open;
  std::string_view close;
  bool asWords;
};

std::string readRowOf(const RowForm& form, std::string_view line, std::string& record) {
  const LayoutView& layout = form.layout;
  if (layout.index.shown()) {
    // The index, "(" to ")", is a hint.
    const char* const start = foundation::pastBlanks(line.data(), line.data() + line.size());
    line.remove_prefix(static_cast<std::size_t>(start - line.data()));
    if (!line.starts_with(form.open)) return "not a row of the table";
    const auto close = std::search(line.begin() + form.open.size(), line.end(), form.close.begin(), form.close.end());
    if (close == line.end()) return "not a row of the table";
    line.remove_prefix(static_cast<std::size_t>(close - line.begin()) + form.close.size());
  }
  if (form.asWords && readWords(layout, line, record)) return "";
  const std::size_t first = record.size();
  std::size_t count = 0;
  std::string error = readFields(layout, line, false, record, count);
  if (error.empty() && count != layout.fields.size()) {
    error = "expected " + std::to_string(layout.fields.size()) + " fields, found " +
            (count > layout.fields.size() ? std::string("more") : std::to_string(count));
  }
  if (error.empty()) return "";
  // An empty name leaves its column blank, so the words of its row do not
  // line up with the fields; read the row again by its columns.
  record.resize(first);
  if (std::string again = readFields(layout, line, true, record, count); again.empty() && count == layout.fields.size())
    return "";
  record.resize(first);
  return error;
}

}  // namespace

std::string readRow(const LayoutView& layout, std::string_view line, std::string& record) {
  return readRowOf(RowForm(layout), line, record);
}

// Reads one grid after another, each a title line, its lines of values and an empty line, then any
// comments and hex lines. Without the title on the first line the reading stays unmatched, which
// is not an error.
LumpReading readGrids(const ValueGrid& grid, std::string_view title, std::span<const std::string_view> lines) {
  LumpReading reading;
  if (lines.empty() || lines[0].substr(0, title.size()) != title) return reading;
  reading.matched = true;
  std::size_t at = 0;
  const std::string_view indexEnd = withoutBlanks(grid.index.after);
  while (at < lines.size() && lines[at].substr(0, title.size()) == title) {
    const std::size_t titleLine = at++;
    std::size_t values = 0;
    for (; at < lines.size() && !lines[at].empty(); ++at) {
      // The index is passed over unchecked, so the order of the lines alone places the values.
      const std::size_t end = lines[at].find(indexEnd);
      if (end == std::string_view::npos) return reading.failed(at, "not a line of values");
      for (const std::string_view word : Words(lines[at].substr(end + indexEnd.size()))) {
        std::uint32_t bits = 0;
        if (std::string error = readNumber(grid.value, word, bits); !error.empty()) return reading.failed(at, error);
        foundation::appendLe(reading.bytes, bits, grid.value.size);
        ++values;
      }
    }
    // Only the total is checked, not the values on each line, so the error points to the title.
    if (values != grid.valueCount())
      return reading.failed(
          titleLine, "the table has " + std::to_string(values) + " values, not " + std::to_string(grid.valueCount()));
    // The error line here is one past the last line, where the empty line was expected.
    if (at == lines.size()) return reading.failed(at, "an empty line should end the table");
    ++at;
  }
  for (; at < lines.size(); ++at) {
    if (lines[at].substr(0, 2) == "//" || readHexLine(lines[at], reading.bytes)) continue;
    return reading.failed(at, "not a hex dump line");
  }
  return reading;
}

TableReading readTable(const LayoutView& layout, std::string_view heading, std::span<const std::string_view> lines) {
  TableReading reading;
  std::size_t at = 0;
  if (!headingAt(lines, at, heading)) return reading;
  reading.matched = true;
  // The rows, up to the comments after them; then the hex lines of what
  // follows the last whole record.
  const RowForm form(layout);
  for (; at < lines.size() && lines[at].substr(0, 2) != "//"; ++at) {
    reading.error = readRowOf(form, lines[at], reading.bytes);
    if (!reading.error.empty()) {
      reading.errorLine = at;
      return reading;
    }
  }
  for (; at < lines.size(); ++at) {
    if (lines[at].substr(0, 2) == "//" || readHexLine(lines[at], reading.bytes)) continue;
    reading.errorLine = at;
    reading.error = "not a hex dump line";
    return reading;
  }
  return reading;
}

}  // namespace lumpwright::wad
