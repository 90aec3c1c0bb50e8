#pragma once
// The random draws of the rating corpus.

#include <cmath>
#include <cstdint>

namespace kelo::corpus {

// splitmix64: small, fast and the same on every platform and library, which
// the standard distributions are not.
class Draw {
 public:
  explicit Draw(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  bool chance(double p) { return unit() < p; }
  int integer(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  // A value in [lo, hi] as a user would type it, with the given decimals.
  double typed(double lo, double hi, int decimals) {
    return round_to(lo + (hi - lo) * unit(), decimals);
  }
  static double round_to(double x, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::round(x * f) / f;
  }

 private:
  uint64_t state_;
};

}  // namespace kelo::corpus
