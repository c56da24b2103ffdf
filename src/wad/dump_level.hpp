#pragma once

namespace lumpwright::wad {

// How much of each selected entry a dump shows.
enum class DumpLevel { Brief = 0, Med = 1, Full = 2 };

}  // namespace lumpwright::wad
