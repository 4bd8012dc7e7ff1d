// Stage 4 of the Lanelet2 export: the map's rules as regulatory elements attached to the
// lanelets they govern (a traffic-light element per group of lanes sharing a stop line, a
// right-of-way element per rule) and speed limits written onto the lanelets; what each rule
// became is recorded for the trace.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ids/id.hpp"
#include "lanelet2/regulatory_element.hpp"
#include "lanelet2_export/lanelet2_builder.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2_export {

inline constexpr std::uint16_t kTrafficLightElement = 0;
inline constexpr std::uint16_t kRightOfWayElement = 1;

// The object's line strings; MissingPrimitive with its id when none were built for it.
support::Result<std::vector<LineString>, Lanelet2Error> line_strings_of(
    const Lanelet2Builder& builder, const core::ObjectId& object);

// A new element with the next id, tagged type regulatory_element and `subtype`, attached to
// the lanelet of each lane that has one (a lane given twice attaches twice), and added to the
// Lanelet2 map. Returns its id.
PrimitiveId make_regulatory_element(Lanelet2Builder& builder, std::uint16_t kind,
                                    std::string_view subtype, lanelet2::ParameterMap parameters,
                                    const std::vector<core::LaneId>& lanes);

// Rules in list order; fills rule_elements and rule_speed_lanelets.
support::Result<void, Lanelet2Error> build_regulatory_elements(Lanelet2Builder& builder);

}  // namespace korvane::lanelet2_export
