// The bridges, tunnels and overpasses the motorway steps put on the map: their parameters,
// the snapping of a bridge onto the structures already on its road, and their building.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/description/structure_desc.hpp"
#include "core/map/map.hpp"
#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

// A corridor bridge (a viaduct or a plain bridge): deck 2.5 m deep, piers 40 m apart, the
// usual curb, concrete; no name.
core::StructureSpec corridor_bridge(std::vector<core::RoadSpan> spans, bool viaduct);

// A bored tunnel: 5 m clear, 0.6 m lining, the usual walkway, lit; no name.
core::StructureSpec bored_tunnel(core::RoadSpan span);

// An overpass: deck 1.8 m deep, piers 40 m apart, the usual curb, concrete; no name.
core::StructureSpec overpass(core::RoadSpan span);

// The range with its start moved back to the end of the first span (in span order) ending
// at most 6 m before it, and its end moved on to the start of the first span beginning at
// most 6 m after it (1e-6 m of slack on the near side).
Stretch snap_to_spans(Stretch range, std::span<const core::StructureSpan> spans);

// Builds the structure, its span ends snapped to the road samples; the refusal's sentence
// when it cannot be built (the map is then unchanged).
std::optional<std::string> build_or_refusal(core::Map& map, const core::StructureSpec& spec);

// "{road} {from:.0}–{to:.0} m: no structure: {refusal}".
std::string no_structure_note(const core::RoadId& road, Stretch range, const std::string& refusal);

}  // namespace korvane::environment
