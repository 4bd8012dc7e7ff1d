/*
 * Advances a 128-bit linear congruential state and folds it to 64 bits for each draw. The same
 * seed always gives the same sequence.
 */
#include "buildings/random.hpp"

namespace korvane::buildings {

namespace {

constexpr unsigned __int128 make128(std::uint64_t high, std::uint64_t low) {
  return (static_cast<unsigned __int128>(high) << 64) | low;
}

constexpr unsigned __int128 kMultiplier = make128(0x2360ED051FC65DA4ULL, 0x4385DF649FCCF645ULL);
// Must stay odd, or the state would not run through all 2^128 values.
constexpr unsigned __int128 kIncrement = make128(0x5851F42D4C957F2DULL, 0x14057B7EF767814FULL);

}  // namespace

Pcg64::Pcg64(std::uint64_t seed) {
  // From state 0 this step leaves just the increment; the seed is then added and mixed in by the
  // second step.
  step();
  state_ += seed;
  step();
}

void Pcg64::step() { state_ = state_ * kMultiplier + kIncrement; }

std::uint64_t Pcg64::next() {
  step();
  const auto low = static_cast<std::uint64_t>(state_);
  const auto high = static_cast<std::uint64_t>(state_ >> 64);
  // The top six bits, so 0 to 63.
  const unsigned rotation = static_cast<unsigned>(state_ >> 122);
  const std::uint64_t x = high ^ low;
  // The mask handles rotation 0: the left shift becomes 0 instead of 64, which would be undefined,
  // and the result is x.
  return (x >> rotation) | (x << ((64 - rotation) & 63));
}

}  // namespace korvane::buildings
