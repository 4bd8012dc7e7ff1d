// Road furniture as the Python surface adds it: the numbers checked before anything else,
// then one road object recorded under an identifier formed from where it stands. Stop
// lines and traffic lights are MapDescription::add_stop_line and add_traffic_light.
#pragma once

#include <string>

#include "core/description/lane_ref.hpp"
#include "core/description/map_description.hpp"
#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// One rule for the numbers of road furniture: every height, setback, fraction and width must
// be finite and within what a map holds (core/errors/map_range.hpp), refused with the sentence
// that names what it would place; a setback below 0 becomes 0 when the object is recorded. A
// barrier's height and a crosswalk's width must also be greater than 0.
//
// A stop line's setback finite: "a stop line set back {} m".
EditResult<void> check_stop_line_setback(double setback);
// A light's height and setback finite: "a traffic light {} m high", "a traffic light set
// back {} m".
EditResult<void> check_traffic_light_numbers(double height, double setback);
// The same for a sign: "a traffic sign {} m high", "a traffic sign set back {} m".
EditResult<void> check_traffic_sign_numbers(double height, double setback);
// A crosswalk's fraction finite and its width positive and finite: "a crosswalk {} of the
// way along its road", "a crosswalk {} m wide".
EditResult<void> check_crosswalk_numbers(double fraction, double width);
// A barrier's height positive and finite: "a barrier {} m high".
EditResult<void> check_barrier_height(double height);

// object/trafficsign/{lane}/{end}/{code}, beside the lane, its setback raised to 0.
EditResult<ObjectId> add_traffic_sign(MapDescription& description, const LaneRef& lane,
                                      std::string code, End end, double height, double setback);

// object/crosswalk/{road}/{fraction}, the fraction as given; it stands at the fraction
// clamped into [0, 1] of the road's length as described, across every lane of the road.
EditResult<ObjectId> add_crosswalk_at_fraction(MapDescription& description, const RoadId& road,
                                               double fraction, double width);

// object/barrier/{road}/{index}, along the whole lane.
EditResult<ObjectId> add_barrier(MapDescription& description, const LaneRef& lane,
                                 std::string kind, double height);

}  // namespace korvane::core
