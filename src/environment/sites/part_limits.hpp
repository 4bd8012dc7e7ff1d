// How many points a site part may lay out, and the refusal of one that would lay out more.
#pragma once

#include <string_view>

#include "environment/records/environment_error.hpp"

namespace korvane::environment {

inline constexpr double kMostLinePoints = 1'000'000;  // in one ring or line
inline constexpr double kMostPartPoints = 4'000'000;  // in all the rings and lines of a part

// The spacing the Python layer checks a part at when it is added (the ground's spacing
// whenever land is generated).
inline constexpr double kAddedPartSpacing = 5.0;

// The vertex count of a closed curve of `length` sampled about every `spacing` metres:
// ⌈length / spacing⌉ and never below 12, a NaN quotient counting as 12. A double, since an
// unchecked curve may ask for more than any count holds.
double ring_vertex_count(double length, double spacing);

// Adds up the points of a part's rings and lines; over() once one line has more than
// kMostLinePoints or all of them together more than kMostPartPoints. Counts are doubles so
// that a huge or infinite one adds up without wrapping.
class PointTally {
 public:
  void add(double count) {
    total_ += count;
    if (!(count <= kMostLinePoints) || !(total_ <= kMostPartPoints)) over_ = true;
  }
  bool over() const { return over_; }

 private:
  double total_ = 0;
  bool over_ = false;
};

// "{name}: too large to lay out at a spacing of {spacing} m".
EnvironmentError too_large_to_lay_out(std::string_view name, double spacing);

}  // namespace korvane::environment
