// Building one bridge or tunnel on the roads of a map.
//
// `build_structure` is the one entry point for every caller that puts a structure on a map:
// the structure stage of the build, and the corridor planner, the environment stage and the
// OpenDRIVE reader on maps they keep.
//
// Contract:
//  - The StructureSpec's parameters are checked (a tunnel's clear height and lining, then its walkway;
//    a bridge's deck depth and pier spacing, then its curb), then its spans: there must be
//    one, each must be a stretch of at least 1 m of a road on the map, within its length, and
//    clear of the stretches already carried by other structures.
//  - Span ends are clamped to the road; with `snap_to_samples` each end moves onto the
//    nearest sample station of its road (Map road samples) that lies within the map's
//    sampling step. A span then shorter than 1 m is refused.
//  - The identifier is "structure/{normalised name}" for a named structure, else
//    "structure/{road}/{kind word}/{n}" with the first free n for span 0's road.
//  - A tunnel gets two portals at the ends of span 0; a bridge gets its supports and the
//    parapet objects along its open edges.
//  - Atomic: every check (the spans against each other and their roads' profiles, the new
//    identifier, the new objects' identifiers) runs before anything is changed. A refusal
//    leaves the map exactly as it was; success adds the structure to the structures arena, its
//    objects to the objects arena and one span per carried stretch to each road's profile.
#pragma once

#include "core/description/structure_desc.hpp"
#include "core/map/map.hpp"
#include "core/structure/road_placement_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

support::Result<StructureId, RoadPlacementError> build_structure(Map& map,
                                                                 const StructureSpec& spec,
                                                                 bool snap_to_samples);

}  // namespace korvane::core
