#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace lumpwright::foundation {

// Where long work is: `done` of `total` steps (entries, bytes), and the name
// of what it is at. Called as often as the work likes; the caller shows it.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total, std::string_view at)>;

}  // namespace lumpwright::foundation
