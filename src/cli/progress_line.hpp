#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "foundation/progress.hpp"

namespace lumpwright::cli {

// Where long work is, on one line of standard error that is redrawn at most
// every tenth of a second; shown only when standard error is a terminal (and,
// for work that writes standard output, when that is not the terminal).
class ProgressLine {
 public:
  explicit ProgressLine(bool wanted = true);

  // Redraws the line with `text`.
  void show(std::string_view text);
  // Clears the line, so that other lines stand alone.
  void clear();
  // A progress that shows "DONE of TOTAL UNIT, AT", or "N%, AT" without a
  // unit, and nothing of a total it does not know.
  foundation::Progress of(std::string_view unit);

 private:
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace lumpwright::cli
