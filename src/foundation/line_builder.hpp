#pragma once

#include "foundation/line_writer.hpp"

namespace lumpwright::foundation {

// The former name of LineWriter, kept while code that uses it moves over.
using LineBuilder = LineWriter;

}  // namespace lumpwright::foundation
