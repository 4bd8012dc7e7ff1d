// Re-stationing: a road's reference line replaced, and everything the description measures in
// stations along it moved onto the new line.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/geometry/curve.hpp"
#include "core/ids/id.hpp"

namespace korvane::core {

// Where the description's structure spans and crosswalks on each road are, so that a road
// can be re-stationed without walking every structure and object. Valid while no structure
// or object is added or removed.
struct RoadStationIndex {
  struct Entries {
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // (structure, span)
    std::vector<std::size_t> crosswalks;                     // object positions
  };
  std::unordered_map<RoadId, Entries> roads;  // looked up only
};

RoadStationIndex index_road_stations(const MapDescription& description);

// From an old station to a new one, already clamped to the new line's length.
using StationMapping = std::function<double(double)>;

// Makes `line` the road's reference line and moves the stations of its cross sections, lane
// widths and heights, superelevation, structure spans and crosswalks through `m`. A width or
// superelevation profile that the moved knots no longer make, or heights with a value that is
// not finite, stay as they were. The road must be in the description.
void restation_road(MapDescription& description, const RoadStationIndex& index,
                    const RoadId& road, Curve line, const StationMapping& m);

}  // namespace korvane::core
