#pragma once

#include <string>

#include "support/run_binary.hpp"

namespace lumpwright::testing {

// Runs `command` with sh, standard input empty; gives its status and what it
// wrote to standard output and standard error.
RunResult runShell(const std::string& command);

// Whether `program` is found on the PATH.
bool haveProgram(const std::string& program);

// A new empty folder of the test's own, removed with the test's temporary files.
std::string newTempFolder();

// The whole content of a file, empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace lumpwright::testing
