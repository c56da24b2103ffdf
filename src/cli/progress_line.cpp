/*
 * Keeps one line of standard error up to date during long work, redrawing it in place and erasing
 * it before other messages.
 */
#include "cli/progress_line.hpp"

#include <unistd.h>

#include <cstdio>

#include "foundation/escape.hpp"
#include "foundation/number_text.hpp"

namespace lumpwright::cli {

ProgressLine::ProgressLine(bool wanted) : shown_(wanted && isatty(STDERR_FILENO) == 1) {}

void ProgressLine::show(std::string_view text) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first text after a clear is drawn without waiting.
  if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  drawn_ = true;
  std::string line = "\r";
  line += text;
  // Erases what a longer earlier text left behind.
  line += "\x1b[K";
  std::fputs(line.c_str(), stderr);
}

void ProgressLine::clear() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", stderr);
  drawn_ = false;
}

foundation::Progress ProgressLine::of(std::string_view unit) {
  if (!shown_) return {};
  // The callback holds this, so it must not outlive the ProgressLine.
  return [this, unit = std::string(unit)](std::uint64_t done, std::uint64_t total, std::string_view at) {
    std::string text;
    if (unit.empty()) {
      // Integer division: 1 of 3 gives 33%.
      if (total != 0) text = foundation::decimalText(100 * done / total) + "%, ";
    } else {
      text = foundation::decimalText(done) + " of " + foundation::decimalText(total) + " " + unit + ", ";
    }
    text += foundation::escapedWord(at);
    show(text);
  };
}

}  // namespace lumpwright::cli
