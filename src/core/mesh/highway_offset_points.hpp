// A walk along a motorway edge's samples that stops at those standing clear of the ground.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/geometry/point.hpp"
#include "support/fault.hpp"

namespace korvane::core {

// A sample at least kOffGround above or below the ground.
inline constexpr double kOffGround = 0.3;

template <class First, class Second, class Run>
struct OffsetPoint {
  First first;    // the sample's first carried value
  Run run;        // the value carried for the whole run
  Point3 point;
  Second second;  // the sample's second carried value
  double rise = 0;  // z − ground: positive above the ground

  friend bool operator==(const OffsetPoint&, const OffsetPoint&) = default;
};

// Parallel lists over an edge's samples, owned by the walk; what the carried values stand
// for is the caller's. The caller may mark samples taken between calls.
template <class First, class Second, class Run>
struct HighwayOffsetPoints {
  std::vector<Point3> points;
  std::vector<double> ground;  // the ground height under each point
  std::vector<First> first;
  std::vector<Second> second;
  std::vector<bool> taken;
  std::vector<bool> excluded;
  std::size_t next_index = 0;
  std::size_t end = 0;  // one past the last sample of the range
  Run run{};

  // The next sample of the range that is neither taken nor excluded and whose height differs
  // from the ground by kOffGround or more; none once the range is exhausted.
  std::optional<OffsetPoint<First, Second, Run>> next() {
    KORVANE_ASSERT(end <= points.size() && end <= ground.size() && end <= first.size() &&
                       end <= second.size() && end <= taken.size() && end <= excluded.size(),
                   "the lists of an offset walk cover its range");
    while (next_index < end) {
      const std::size_t k = next_index++;
      if (taken[k] || excluded[k]) continue;
      const double rise = points[k].z - ground[k];
      if (!(std::fabs(rise) >= kOffGround)) continue;
      return OffsetPoint<First, Second, Run>{first[k], run, points[k], second[k], rise};
    }
    return std::nullopt;
  }
};

}  // namespace korvane::core
