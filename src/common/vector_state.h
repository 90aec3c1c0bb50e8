#pragma once
// Some libraries the window system loads leave the upper halves of the AVX
// registers in use when they return. The rating methods are compiled for
// SSE, and while that state lasts every one of their floating-point
// instructions pays a transition penalty: the methods ran six times slower in
// the program than in the tests. The entries of the calculations clear the
// state first; that costs one instruction.

namespace kelo {

inline void clear_upper_vector_state() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace kelo
