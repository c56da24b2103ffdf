#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace lumpwright::testing {

// Whether `text` begins with `expected`; on failure shows the start it has.
inline ::testing::AssertionResult startsWith(const std::string& text, const std::string& expected) {
  if (text.starts_with(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "text starts with\n[" << text.substr(0, expected.size() + 40)
                                       << "]\ninstead of\n[" << expected << "]";
}

// Whether `text` ends with `expected`; on failure shows the end it has.
inline ::testing::AssertionResult endsWith(const std::string& text, const std::string& expected) {
  if (text.ends_with(expected)) return ::testing::AssertionSuccess();
  const std::size_t shown = expected.size() + 40;
  return ::testing::AssertionFailure() << "text ends with\n["
                                       << (text.size() < shown ? text : text.substr(text.size() - shown))
                                       << "]\ninstead of\n[" << expected << "]";
}

// How many times `part` occurs in `text`, overlaps included.
inline std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Whether every line of a table after its `headingLines` lines is as long as
// the heading's last line, so that no value has pushed a column aside.
inline ::testing::AssertionResult rowsAsWideAsHeading(const std::string& table, std::size_t headingLines = 2) {
  std::size_t width = 0;
  std::size_t line = 0;
  for (std::size_t start = 0; start < table.size(); ++line) {
    std::size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    if (line + 1 == headingLines) width = end - start;
    if (line >= headingLines && end - start != width) {
      return ::testing::AssertionFailure()
             << "row [" << table.substr(start, end - start) << "] is not " << width << " characters wide in\n"
             << table;
    }
    start = end + 1;
  }
  return ::testing::AssertionSuccess();
}

// The lines of `text` without their line ends; a last line without one counts too.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace lumpwright::testing
