// Stop lines, traffic lights and crosswalks: named after where they stand.
#include <cmath>

#include "core/description/lookups.hpp"
#include "core/description/map_description.hpp"
#include "core/keywords/keywords.hpp"
#include "core/ids/names.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;
using support::format;

EditResult<ObjectId> MapDescription::add_stop_line(const LaneRef& lane, End end, double setback) {
  KORVANE_TRY(lane_lookup_by_ref(*this, lane));
  ObjectAtLaneEnd spec{{lane}, StopLineObject{}, lane, 0.0, setback > 0 ? setback : 0.0, end};
  return add_object(format("stopline/{}/{}", lane_part(lane), end_word(end)), std::move(spec));
}

EditResult<ObjectId> MapDescription::add_traffic_light(const LaneRef& lane, End end,
                                                       double height, double setback) {
  KORVANE_TRY(lane_lookup_by_ref(*this, lane));
  ObjectAtLaneEnd spec{{lane}, TrafficLightObject{}, lane, height, setback > 0 ? setback : 0.0,
                       end};
  return add_object(format("trafficlight/{}/{}", lane_part(lane), end_word(end)),
                    std::move(spec));
}

EditResult<ObjectId> MapDescription::add_crosswalk(const RoadId& road, double fraction,
                                                   double width) {
  KORVANE_TRY_ASSIGN(auto entry, name_lookup(*this, road));
  const RoadSpec& spec = entry->spec;
  std::vector<LaneRef> lanes;
  const std::uint64_t n = lane_count(spec);
  lanes.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) lanes.push_back(LaneRef{road, i});
  const double length = Curve::length(spec.reference_line);
  // A fraction that is not a number would give a crosswalk nowhere on the road.
  if (!std::isfinite(fraction)) {
    return fail(MapEditError::from(ValueRangeError::non_finite_fraction(fraction)));
  }
  const double f = fraction < 0 ? 0.0 : fraction;
  const double station = f < 1 ? length * f : length * 1.0;
  std::string name = format("crosswalk/{}/{}", road_short_name(road), f);
  ObjectAcrossRoad object{std::move(lanes), CrosswalkObject{}, road, station, width};
  return add_object(name, std::move(object));
}

}  // namespace korvane::core
