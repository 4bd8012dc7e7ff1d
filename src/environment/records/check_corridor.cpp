/*
 * Refuses a corridor whose name normalises to nothing, whose centre line has fewer than two points
 * or whose lane count lies outside 1 to 6, reporting the first failure in that order.
 */
#include "core/ids/names.hpp"
#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

namespace {

constexpr std::uint64_t kMostLanes = 6;

}  // namespace

support::Result<void, CorridorError> check_corridor(const CorridorSpec& spec) {
  if (core::normalise_name(spec.name).empty()) {
    return support::fail(CorridorError::nothing_to_name(spec.name));
  }
  if (spec.centre.size() < 2) return support::fail(CorridorError::too_few_centre_points());
  if (spec.lanes < 1 || spec.lanes > kMostLanes) {
    return support::fail(CorridorError::lane_count(spec.lanes));
  }
  return {};
}

}  // namespace korvane::environment
