#include "wad/record_layout.hpp"

#include <algorithm>
#include <vector>

namespace lumpwright::wad {

namespace {

// The lines of a title, top to bottom.
std::vector<std::string_view> titleLines(std::string_view title) {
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
  const std::size_t from = align == Align::Left ? start : (text.size() < end ? end - text.size() : 0);
  if (line.size() < from + text.size()) line.resize(from + text.size(), ' ');
  line.replace(from, text.size(), text);
}

}  // namespace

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
    std::size_t column = start;
    for (const Field& field : fields) {
      const std::vector<std::string_view> cells = titleLines(field.title);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        place(lines[lineCount - cells.size() + i], cells[i], column + field.before.size(), column + field.columnWidth(),
              field.align);
      }
      column += field.columnWidth();
    }
  }
  std::string heading;
  for (std::string& line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    heading += line;
    heading += '\n';
  }
  return heading;
}

}  // namespace lumpwright::wad
