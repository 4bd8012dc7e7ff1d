// Random streams of a derivation: SplitMix64 seeds along a shape's line of descent and a
// 128-bit PCG generator (XSL-RR output) per shape.
#pragma once

#include <cstdint>

namespace korvane::buildings {

inline constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15ULL;

// The SplitMix64 output function.
constexpr std::uint64_t splitmix_mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The start shape's seed from the caller's seed.
constexpr std::uint64_t start_seed(std::uint64_t seed) { return splitmix_mix(seed + kGoldenGamma); }

// The seed of the index-th shape (from 1) that a rule makes from a shape with `parent`.
constexpr std::uint64_t child_seed(std::uint64_t parent, std::uint64_t index) {
  return splitmix_mix(((index * kGoldenGamma) ^ parent) + kGoldenGamma);
}

class Pcg64 {
 public:
  explicit Pcg64(std::uint64_t seed);

  // Steps, then returns the XSL-RR output of the new state.
  std::uint64_t next();
  // Uniform in [0, 1): the top 53 bits of the next output.
  double next_unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  void step();

  unsigned __int128 state_ = 0;
};

}  // namespace korvane::buildings
