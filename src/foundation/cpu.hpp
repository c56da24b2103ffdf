#pragma once

// What the processor offers beyond the baseline, for the few writers that have
// a vector version beside their portable one.

#if defined(__x86_64__) || defined(__i386__)
#define LUMPWRIGHT_X86_VECTORS 1

namespace lumpwright::foundation {

// Whether the processor runs SSSE3 (byte shuffles); asked once.
inline bool haveSsse3() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return have;
}

}  // namespace lumpwright::foundation

#endif
