// Once the nodes have their outlines (build_sumo_edges): a fixed-time program for every traffic-
// light node. The map says which junctions are signalised, not how their lights cycle, so the
// program is made up: the links entering the node (in key order) are grouped into approaches that
// face each other, and each group gets a green phase (35 s, or 25 s with three groups or more), 3 s
// of yellow and 2 s of all red. Under green a link yields ("g") where it turns back, turns across
// the opposing stream, shares its target lane with another lane of its edge, or crosses or merges
// with another green link that has right of way over it as netconvert decides
// (movement_conflicts.hpp); else it has priority ("G"). So no two crossing or merging links are
// ever both "G". A junction written as several nodes (junction_parts.hpp) gets one program for
// the links entering all of them, as SUMO lets one program control several nodes: it is filed
// in SumoNetwork::programs under each of those nodes, its id the first node's, and the
// traffic-light file writes it once; so no two of the junction's movements whose ways cross
// are "G" together, whichever node each is at. So do the nodes of several junctions where a
// light governs links at more than one (governed_links.hpp): a light shows one colour at a
// time, so the approaches a light governs, wherever they are, are green in the same phases,
// and approaches at different junctions never keep each other out of a phase; only a stream
// across the same junction opposes a link.
#pragma once

#include <cstdint>

#include "sumo/sumo_network.hpp"
#include "sumo/turn_angles.hpp"

namespace korvane::sumo {

// The phases' durations in seconds, which the warnings quote.
inline constexpr std::uint32_t kGreenTwoGroups = 35;   // a node of one or two approach groups
inline constexpr std::uint32_t kGreenManyGroups = 25;  // three groups or more
inline constexpr std::uint32_t kYellow = 3;
inline constexpr std::uint32_t kAllRed = 2;

void build_signal_programs(SumoNetwork& network);

}  // namespace korvane::sumo
