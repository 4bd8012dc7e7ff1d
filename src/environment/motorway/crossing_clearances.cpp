/*
 * Walks the crossings of the map and puts an overpass on the upper road where the height between
 * the two roads allows one. For each crossing it compares the levels, measures the lower road's
 * width, sizes the stretch with overpass_extent and tries the build. Trouble at one crossing
 * becomes a note and the walk goes on.
 */
#include "environment/motorway/crossing_clearances.hpp"

#include <algorithm>

#include "core/geometry/curve.hpp"
#include "core/structure/grade_separations.hpp"
#include "core/structure/road_crossings.hpp"
#include "core/structure/span_frames.hpp"
#include "environment/motorway/motorway_structures.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kLeastSeparation = 2.3;  // m: a deck and a vehicle's room need more
constexpr double kDeckDepth = 1.8;        // m of an overpass's deck
constexpr double kVehicleClearance = 4.5;
// The sum of the two values above, 1.8 + 4.5; it has to change along with them.
constexpr double kQuietSeparation = 6.3;  // the deck and the vehicle's clearance
constexpr double kRampSlope = 1.8;        // m of reach per m of clearance
constexpr double kRampEnd = 2.0;
constexpr double kUnknownHalfWidth = 6.0;

double half_width_across(const core::Map& map, const core::RoadId& road, double station) {
  const auto edges = core::road_edge_offsets_at(map, road, station);
  // Half the full width between the outer edges plus 1 m: left 5 and right −4 give 9 / 2 + 1 =
  // 5.5.
  return edges ? (edges->left - edges->right) * 0.5 + 1.0 : kUnknownHalfWidth;
}

}  // namespace

Stretch overpass_extent(double separation, double half, double station, double length) {
  // A separation of 6.8 m leaves 5 m of clearance and a reach of 5 · 1.8 + 2 = 11 m. With half 5.5
  // at station 200 on a long road, the stretch runs from 183.5 to 216.5. Near an end of the road
  // it is cut short, not shifted.
  const double reach = std::max(separation - kDeckDepth, 0.0) * kRampSlope + kRampEnd;
  const double near_end = std::min(station + half, length);
  return {std::max(std::max(station - half, 0.0) - reach, 0.0),
          std::min(near_end + reach, length)};
}

std::vector<std::string> check_grade_separations(core::Map& map) {
  std::vector<std::string> notes;
  for (const core::RoadCrossing& crossing : core::find_road_crossings(map)) {
    // Asked of the map as it stands now, which includes overpasses built earlier in this walk.
    if (core::grade_separation_structure(crossing, map)) continue;
    const core::CrossingLevels levels = core::crossing_levels(crossing);
    const core::RoadId& upper = *levels.upper;
    const core::RoadId& lower = *levels.lower;
    const double w = levels.upper_height - levels.lower_height;
    // A separation that is not a number builds nothing.
    if (!(w >= kLeastSeparation)) {
      // A crossing too close for a bridge gets a note only if it needs separating; otherwise it is
      // passed over silently.
      if (core::crossing_needs_separation(crossing, map)) {
        notes.push_back(support::format(
            "{} at {:.0} m and {} at {:.0} m cross {:.1} m apart: too close for a bridge; lift "
            "one of them",
            upper, levels.upper_station, lower, levels.lower_station, w));
      }
      continue;
    }
    // The overpass is still built after this note. A separation of 5 m is reported as clearing by
    // 5 − 1.8 = 3.2 m.
    if (w < kQuietSeparation) {
      notes.push_back(support::format("{} at {:.0} m clears {} by {:.1} m, under the {} m a "
                                      "vehicle needs",
                                      upper, levels.upper_station, lower, w - kDeckDepth,
                                      kVehicleClearance));
    }
    const core::Road* road = map.roads.get(upper);
    KORVANE_ASSERT(road, "a crossing's roads are on the map");
    const Stretch extent =
        overpass_extent(w, half_width_across(map, lower, levels.lower_station),
                        levels.upper_station, core::Curve::length(road->reference_line));
    // A refusal adds its own note, so one crossing can leave two: low clearance, then no overpass.
    if (auto refusal =
            build_or_refusal(map, overpass(core::RoadSpan{upper, extent.from, extent.to}))) {
      notes.push_back(support::format("{} over {}: no overpass: {}", upper, lower, *refusal));
    }
  }
  return notes;
}

}  // namespace korvane::environment
