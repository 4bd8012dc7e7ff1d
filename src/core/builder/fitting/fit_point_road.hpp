// Roads given by points: every corner of the polyline rounded with a circular arc whose
// radius leaves room for the lanes on the inside of the bend, and the road's data moved onto
// the shorter curve.
#pragma once

#include "core/builder/fitting/restation.hpp"
#include "core/description/map_description.hpp"
#include "core/ids/id.hpp"

namespace korvane::core {

// A polyline of three or more points becomes a composite of lines and arcs, re-stationed
// through the corners' station map; any other reference line, and a polyline without a
// corner (no deflection of 0.001 rad or more), stays as it is. Refuses a corner that turns
// back by more than 150° or that the chords either side leave too little room for
// (CornerInRoad), and a chord of no plan length (ZeroLengthVector).
EditResult<void> fit_point_road(MapDescription& description, const RoadStationIndex& index,
                                const RoadId& road);

}  // namespace korvane::core
