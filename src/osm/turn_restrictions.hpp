// Stage 5 of the OSM document: a restriction relation (from way, via the junction's node, to
// way) for every movement between two arms of a junction that its lane connections do not
// permit, named by the turn it makes, where traffic can arrive by the from way and leave by
// the to way (a one-way arm is the from of no movement it cannot start).
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "core/map/map.hpp"
#include "osm/osm_builder.hpp"

namespace korvane::osm {

// (from road, to road) pairs a junction permits.
using Movements = std::set<std::pair<core::RoadId, core::RoadId>>;

// The movements the junction's connections (in map order) permit: each pair of outside
// roads a connection joins directly, and each road entering a connecting road with each road
// that connecting road leads to. Connections whose lanes or roads are not found are left out.
Movements allowed_movements(const core::Map& map,
                            std::span<const core::LaneConnection* const> connections);

// "no_straight_on" within ±45°, "no_left_turn" from 45° to 135°, "no_right_turn" from -45°
// to -135° (ends excluded); nothing for a turn of 135° or more, or one that is not a number.
std::optional<std::string_view> restriction_word(double turn_degrees);

void add_turn_restrictions(OsmBuilder& builder);

}  // namespace korvane::osm
