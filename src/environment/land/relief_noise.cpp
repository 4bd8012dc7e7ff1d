#include "environment/land/relief_noise.hpp"

#include <cmath>

#include "support/saturating_cast.hpp"

namespace korvane::environment {

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kMix = 0xBF58476D1CE4E5B9ULL;
constexpr int kOctaves = 4;
constexpr double kShortestWavelength = 0.001;

std::uint64_t combine(std::uint64_t h, std::uint64_t v) {
  return h ^ (v + kGolden + (h << 6) + (h >> 2));
}

std::uint64_t mix(std::uint64_t z) {
  z *= kMix;
  return z ^ (z >> 31);
}

// The corner's value in [-1, 1) from the top 53 bits of its hash.
double corner_value(std::uint64_t octave_seed, std::uint64_t i, std::uint64_t j) {
  const std::uint64_t h = mix(combine(mix(combine(octave_seed, i)), j));
  return static_cast<double>(h >> 11) * 0x1p-53 * 2.0 - 1.0;
}

// The quintic fade 6f⁵ − 15f⁴ + 10f³, in the order the values are pinned to.
double fade(double f) { return ((f * 6.0 - 15.0) * f + 10.0) * ((f * f) * f); }

}  // namespace

double relief_noise(std::uint64_t seed, double x, double y, double wavelength) {
  // std::max would keep a NaN wavelength; the comparison counts it as the shortest.
  const double longest = wavelength > kShortestWavelength ? wavelength : kShortestWavelength;
  double freq = 1.0 / longest;
  double amp = 1.0;
  double sum = 0.0;
  double total = 0.0;
  for (int k = 0; k < kOctaves; ++k) {
    const double sx = x * freq;
    const double sy = y * freq;
    const double floor_x = std::floor(sx);
    const double floor_y = std::floor(sy);
    // Lattice indices as 64-bit words: i + 1 wraps like the hash's own arithmetic.
    const auto ix = static_cast<std::uint64_t>(support::saturating_cast<std::int64_t>(floor_x));
    const auto iy = static_cast<std::uint64_t>(support::saturating_cast<std::int64_t>(floor_y));
    const double b = fade(sx - floor_x);
    const double c = fade(sy - floor_y);
    const std::uint64_t r = (seed + static_cast<std::uint64_t>(k)) ^ kGolden;
    const double row0 = corner_value(r, ix + 1, iy) * b + corner_value(r, ix, iy) * (1.0 - b);
    const double row1 =
        corner_value(r, ix + 1, iy + 1) * b + corner_value(r, ix, iy + 1) * (1.0 - b);
    const double blend = row1 * c + (1.0 - c) * row0;
    sum += blend * amp;
    total += amp;
    amp *= 0.5;
    freq = freq + freq;
  }
  return sum / total;
}

}  // namespace korvane::environment
