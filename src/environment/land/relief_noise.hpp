// The relief noise: four octaves of seeded value noise that make generated land roll.
#pragma once

#include <cstdint>

namespace korvane::environment {

// A value in [-1, 1): a pure function of its arguments, the same to the last bit on every
// machine. The first octave has the given wavelength (at least 0.001 m; NaN counts as
// 0.001), each further one half the one before and half its weight.
double relief_noise(std::uint64_t seed, double x, double y, double wavelength);

}  // namespace korvane::environment
