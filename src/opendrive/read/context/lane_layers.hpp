// A road's own lanes among the `<lanes>` it may give: a file may add a layer of lanes over
// them (`layer="temporary"`, lanes closed or shifted for road works), which the map, holding
// one set of lanes per road, does not read.
#pragma once

#include <string_view>

#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/xml_records.hpp"

namespace korvane::opendrive {

// The road's own `<lanes>`: the first with no `layer` or `layer="permanent"`, wherever it
// stands among the others; the first of them when none is; null when the road has none.
const XmlElement* own_lanes(const XmlElement& road);

// Each `<lanes>` of the road besides its own, counted in a read warning at its line, naming
// the road (its document id) and the layer.
void note_other_lane_layers(ReadWarnings& warnings, const XmlElement& road,
                            std::string_view road_id);

}  // namespace korvane::opendrive
