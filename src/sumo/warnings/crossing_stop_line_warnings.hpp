// The warnings on crosswalks (which become SUMO crossings, how far they move, why the others
// are not written) and on stop lines (how many become lane stop offsets, why the others are
// not written).
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// 0 to 6 sentences, the crosswalks in the objects arena's order.
std::vector<std::string> crossing_warnings(const core::Map& map);

// None without a stop line or when the network cannot be built; else the summary and one
// sentence per stop line and reason.
std::vector<std::string> stop_line_warnings(const core::Map& map);

// The same from a network built already.
std::vector<std::string> stop_line_sentences(const SumoNetwork& network);

}  // namespace korvane::sumo
