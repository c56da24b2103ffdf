#pragma once

#include <string>

#include "foundation/output.hpp"

namespace lumpwright::testing {

// Runs `write` with everything written through out() collected in a string,
// and returns the string. Standard output is given back also when `write`
// throws, so a failed test cannot leave the next one writing into a dead string.
template <typename Write>
std::string captureOutput(Write&& write) {
  std::string text;
  struct Capture {
    explicit Capture(std::string* target) { foundation::out().captureInto(target); }
    ~Capture() { foundation::out().captureInto(nullptr); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
  };
  {
    const Capture capture(&text);
    write();
  }
  return text;
}

}  // namespace lumpwright::testing
