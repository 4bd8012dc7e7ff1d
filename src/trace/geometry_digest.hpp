// The geometry digest of a built map: SHA-256 over the canonical text of its metadata and of
// every element, each text followed by a line feed, streamed (no text is held whole).
#pragma once

#include <string>

#include "core/map/map.hpp"

namespace korvane::trace {

// "sha256:" and 64 lower-case hex digits. Feeds the metadata, then roads, lanes, junctions,
// connections, objects, rules, buildings, building parts, sites, TIN surfaces, TIN
// breaklines, land covers, structures, grade separations and interchanges, each list in its
// own order.
std::string geometry_digest(const core::Map& map);

}  // namespace korvane::trace
