// Forward integration of a clothoid's plan position, station after station.
#pragma once

#include <cstdint>

#include "core/geometry/curve.hpp"

namespace korvane::core {

// Simpson intervals for one stretch of `ds` metres: about 0.01 m each, 16 to 4096, even.
std::uint64_t simpson_intervals(double ds);

class ClothoidWalk {
 public:
  explicit ClothoidWalk(const Clothoid3& clothoid);

  // The point at station s, integrating on from the last station reached. A station at or
  // before the last one (or not a number) keeps the last plan position.
  Point3 advance_to(double s);

 private:
  const Clothoid3& clothoid_;
  double x_;
  double y_;
  double station_ = 0;
  double rate_;
  double grade_;
};

}  // namespace korvane::core
