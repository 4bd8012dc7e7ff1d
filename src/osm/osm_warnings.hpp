// What a plain OSM export of a built map loses, as sentences: always the lane geometry, then
// one sentence per kind of loss that applies, with its counts and ids. Reads the map only;
// never fails.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"

namespace korvane::osm {

std::vector<std::string> collect_osm_warnings(const core::Map& map);

}  // namespace korvane::osm
