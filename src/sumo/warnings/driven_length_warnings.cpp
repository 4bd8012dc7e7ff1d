#include "sumo/warnings/driven_length_warnings.hpp"

#include <cmath>
#include <cstddef>

#include "export/short_lanes.hpp"
#include "sumo/warnings/built_lanes.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

// A lane whose line is named as built short, and whose edge's one length lies within this of
// that line, is named by its line alone, metres.
constexpr double kOwnLine = 0.5;

}  // namespace

std::vector<std::string> driven_length_sentences(std::span<const std::vector<BuiltLane>> built) {
  exports::ShortLanes driven;
  for (const std::vector<BuiltLane>& edge : built) {
    for (const BuiltLane& lane : edge) {
      if (built_off(lane.driven, lane.length_3d()) &&
          (!built_off(lane.line(), lane.length) ||
           std::fabs(lane.driven - lane.line_3d()) > kOwnLine)) {
        driven.list_driven(lane.lane->lane, lane.length_3d(), lane.driven);
      }
    }
  }
  const std::size_t n = driven.count;
  if (n == 0) return {};
  return {support::format(
      "SUMO drives every lane of an edge at one length, the mean of its lanes' lines, so {} of "
      "an edge whose lanes differ in length (a curve's inner and outer lanes) {} driven more "
      "than some 3 m and 5 % off {} own length: {}",
      support::counted(n, "lane", "lanes"), support::of_count(n, "is", "are"),
      support::of_count(n, "its", "their"), driven.listed)};
}

}  // namespace korvane::sumo
