// Stage 3 of the Lanelet2 export: every map object as one line string (a point as a 1 cm stub
// along +x, a line as itself) or two (a band's edges), tagged with its kind; a band crosswalk
// also as a crosswalk lanelet, joined by short walkways to the sidewalk pieces it lands on, and
// a light with bulbs also as a line string of its bulbs.
#pragma once

#include "core/map/object.hpp"
#include "lanelet2/attribute_map.hpp"
#include "lanelet2_export/lanelet2_builder.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2_export {

// The attributes of the object's line strings: type, then subtype and height by kind.
lanelet2::AttributeMap object_attributes(const core::ObjectKind& kind);

// The point of one bulb: never shared, with its colour and arrow beside local_x and local_y.
support::Result<LaneletPoint, Lanelet2Error> bulb_point(Lanelet2Builder& builder,
                                                        const core::LightBulb& bulb);

// Fills line_strings_by_object, crosswalk_lanelets, crosswalk_bounds, crosswalk_joins and
// bulbs_by_light, objects in arena order.
support::Result<void, Lanelet2Error> build_road_furniture(Lanelet2Builder& builder);

}  // namespace korvane::lanelet2_export
