// Road furniture: named after where it stands.
#include "core/description/furniture.hpp"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "core/description/lookups.hpp"
#include "core/errors/map_range.hpp"
#include "core/description/map_description.hpp"
#include "core/ids/names.hpp"
#include "core/keywords/keywords.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;
using support::format;

namespace {

// A number that cannot place anything (not finite, or beyond what a map holds): the refusal
// worded after `what` ("a traffic light {} m high").
EditResult<void> finite(double value, std::string_view what) {
  // The text in what must hold one placeholder, which takes the refused value.
  if (in_map_range(value)) return {};
  return fail(MapEditError::message_text(format(what, value)));
}

// Negative setbacks become 0, and so does NaN, because its comparison with 0 is false.
double kept_setback(double setback) { return setback > 0 ? setback : 0.0; }

// The lanes of a road, every index of every cross section.
std::vector<LaneRef> every_lane(const RoadId& road, const RoadSpec& spec) {
  // Indices run on from one cross section to the next: two sections of three lanes give 0 to 5.
  const std::uint64_t count = lane_count(spec);
  std::vector<LaneRef> lanes;
  lanes.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) lanes.push_back(LaneRef{road, i});
  return lanes;
}

}  // namespace

EditResult<void> check_stop_line_setback(double setback) {
  return finite(setback, "a stop line set back {} m");
}

EditResult<void> check_traffic_light_numbers(double height, double setback) {
  // Height is checked first, so its refusal is the one reported when both numbers are bad.
  KORVANE_TRY(finite(height, "a traffic light {} m high"));
  return finite(setback, "a traffic light set back {} m");
}

EditResult<void> check_traffic_sign_numbers(double height, double setback) {
  KORVANE_TRY(finite(height, "a traffic sign {} m high"));
  return finite(setback, "a traffic sign set back {} m");
}

EditResult<void> check_crosswalk_numbers(double fraction, double width) {
  // Only the range is checked, not 0 to 1, because placing the crosswalk limits the fraction to
  // the road.
  KORVANE_TRY(finite(fraction, "a crosswalk {} of the way along its road"));
  // Written as a positive test so that NaN, for which every comparison is false, falls through to
  // the refusal along with zero and negative widths.
  if (width > 0 && in_map_range(width)) return {};
  return fail(MapEditError::message_text(format("a crosswalk {} m wide", width)).about("width"));
}

EditResult<void> check_barrier_height(double height) {
  if (height > 0 && in_map_range(height)) return {};
  return fail(MapEditError::message_text(format("a barrier {} m high", height)).about("height"));
}

EditResult<ObjectId> add_traffic_sign(MapDescription& description, const LaneRef& lane,
                                      std::string code, End end, double height, double setback) {
  // The lane found is not used; the lookup is here for its error, so that no sign is added for a
  // lane the description lacks.
  KORVANE_TRY(lane_lookup_by_ref(description, lane));
  // Built before the next statement moves code away. With the code in the name, different signs at
  // the same lane end get different names.
  std::string name = format("trafficsign/{}/{}/{}", lane_part(lane), end_word(end), code);
  ObjectAtLaneEnd spec{{lane}, TrafficSignObject{std::move(code)}, lane, height,
                       kept_setback(setback), end};
  return description.add_object(name, std::move(spec));
}

EditResult<ObjectId> add_crosswalk_at_fraction(MapDescription& description, const RoadId& road,
                                               double fraction, double width) {
  KORVANE_TRY_ASSIGN(const RoadEntry* entry, name_lookup(description, road));
  // Limits the station to the road, while the name below keeps the fraction as given: 1.4 stands
  // at the road's end but is named with 1.4.
  const double along = fraction < 0 ? 0.0 : fraction > 1 ? 1.0 : fraction;
  const double station = Curve::length(entry->spec.reference_line) * along;
  // An identifier's number is written in full, as files hold identifiers.
  std::string name = format("crosswalk/{}/{}", road_short_name(road), support::shortest(fraction));
  // Lists the lanes of every cross section, not just those at the station.
  ObjectAcrossRoad object{every_lane(road, entry->spec), CrosswalkObject{}, road, station, width};
  return description.add_object(name, std::move(object));
}

EditResult<ObjectId> add_barrier(MapDescription& description, const LaneRef& lane,
                                 std::string kind, double height) {
  KORVANE_TRY(lane_lookup_by_ref(description, lane));
  // The kind is not part of the name, so two barriers on one lane ask for the same name even when
  // their kinds differ.
  std::string name = format("barrier/{}/{}", road_short_name(lane.road), lane.index);
  ObjectAlongLane spec{BarrierObject{std::move(kind), height, std::nullopt}, lane};
  return description.add_object(name, std::move(spec));
}

EditResult<ObjectId> MapDescription::add_stop_line(const LaneRef& lane, End end, double setback) {
  KORVANE_TRY(lane_lookup_by_ref(*this, lane));
  // The 0.0 fills the height, which a stop line does not have. The setback is limited before it is
  // stored, so -2 is kept as 0.
  ObjectAtLaneEnd spec{{lane}, StopLineObject{}, lane, 0.0, kept_setback(setback), end};
  return add_object(format("stopline/{}/{}", lane_part(lane), end_word(end)), std::move(spec));
}

EditResult<ObjectId> MapDescription::add_traffic_light(const LaneRef& lane, End end,
                                                       double height, double setback) {
  KORVANE_TRY(lane_lookup_by_ref(*this, lane));
  ObjectAtLaneEnd spec{{lane}, TrafficLightObject{}, lane, height, kept_setback(setback), end};
  // The name holds only the lane and its end, so lights that differ just in height or setback
  // share a name.
  return add_object(format("trafficlight/{}/{}", lane_part(lane), end_word(end)),
                    std::move(spec));
}

EditResult<ObjectId> MapDescription::add_crosswalk(const RoadId& road, double fraction,
                                                   double width) {
  // The road is looked up before the fraction is checked, so an unknown road is the error reported
  // when both are wrong.
  KORVANE_TRY_ASSIGN(auto entry, name_lookup(*this, road));
  const RoadSpec& spec = entry->spec;
  std::vector<LaneRef> lanes = every_lane(road, spec);
  const double length = Curve::length(spec.reference_line);
  // A fraction that is not a number would give a crosswalk nowhere on the road.
  if (!std::isfinite(fraction)) {
    return fail(MapEditError::from(ValueRangeError::non_finite_fraction(fraction)));
  }
  // Only the lower limit is applied here, and the name is made from this value: -0.5 is named as
  // 0, while 1.4 stays 1.4.
  const double f = fraction < 0 ? 0.0 : fraction;
  // Applies the upper limit to the station alone. On a 200 m road, 0.25 gives 50 and 1.4 gives
  // 200.
  const double station = f < 1 ? length * f : length * 1.0;
  std::string name = format("crosswalk/{}/{}", road_short_name(road), support::shortest(f));
  ObjectAcrossRoad object{std::move(lanes), CrosswalkObject{}, road, station, width};
  return add_object(name, std::move(object));
}

}  // namespace korvane::core
