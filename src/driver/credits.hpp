#pragma once

#include <string_view>

namespace lumpwright::driver {

// The program's name and its credit lines, shared by the usage text and the dump header.
inline constexpr std::string_view programTitle = "Lumpwright 1.0";
inline constexpr std::string_view authorLine = "Written by: the Lumpwright authors";
inline constexpr std::string_view contactLine = "Internet:   lumpwright@example.org";

}  // namespace lumpwright::driver
