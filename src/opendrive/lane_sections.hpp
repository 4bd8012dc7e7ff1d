// One map cross section as an OpenDRIVE `laneSection`: its left lanes outermost first, the
// centre lane with the centre line's marking, its right lanes innermost first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/map/map.hpp"
#include "opendrive/connection_index.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "opendrive/road_links.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// A road whose lanes begin past its start (core::starts_without_lanes) is written with a first
// `laneSection` at its start, as OpenDRIVE has the first section start where the road does:
// one holding the centre lane alone, or, where a movement leaves its lanes by its start
// (RoadLinks::leaves_by_laneless_start: a reader follows a lane out of its road's start only
// from a section beginning there), its first section itself, from the road's start, each lane
// reaching back to it at the width it begins with, so that it begins as near to the lane ends
// its movements there join as the map's lane does (never 0 m wide on the lane-offset line,
// where a reader joins it to lanes across the road); where it would begin farther from one,
// the first form.

// The position among the road's written `laneSection`s of its section at `position`.
std::size_t written_section(const RoadLinks& links, const core::Road& road,
                            std::size_t position);

// Whether the road is written with a first `laneSection` holding the centre lane alone.
bool writes_laneless_section(const RoadLinks& links, const core::Road& road);

// That section, at the road's start.
void write_laneless_section(OdrOut& out);

// The `laneSection` of the road's section at `position`; pushes the lane and lane-link links.
support::Result<void, OpenDriveExportError> write_lane_section(ExportContext& context,
                                                               const core::Road& road,
                                                               std::size_t position, OdrOut& out);

// One `lane` numbered `id`: link, widths, road mark, materials, speed and heights.
support::Result<void, OpenDriveExportError> write_lane(ExportContext& context,
                                                       const core::Road& road,
                                                       const core::Lane& lane, std::int64_t id,
                                                       OdrOut& out);

// Whether a lane link from `lane` past its `touched` end leads a reader to `other` at its
// `other_end`: it is followed to the section before or after on the same road or, past the
// road's end, to the section of the road its link there names at the end that link gives (the
// link written, road_links.hpp), and its number finds `other` only there, and only at that
// end (a link to the other end of a road of one section finds the lane but joins another pair
// of ends, which may run against the lanes' ways). A lane link out of a road's start whose
// written first section holds no lane (writes_laneless_section) finds no lane (a reader takes
// the lane for one of a section inside the road, and looks in the section before it); one
// into such a start finds the lane in the first section that holds it. Other lane
// connections are not written as lane links.
bool lane_link_resolves(const core::Map& map, const RoadLinks& links, const core::Road& road,
                        const core::Lane& lane, core::End touched, const core::Lane& other,
                        core::End other_end);

// Whether `road` writes the lane connection as a lane link from its `lane` past its `touched`
// end to `other`: where lane_link_resolves, whatever junction the movement belongs to (a road
// link is written with the lane links of the movements through it).
bool writes_lane_link(const core::Map& map, const RoadLinks& links, const core::Road& road,
                      const core::Lane& lane, const core::LaneConnection& connection,
                      core::End touched, const core::Lane& other);

// Whether the lane link of either lane of the connection says it (writes_lane_link); a
// connection naming a lane not on the map is no movement and counts as said.
bool said_by_a_lane_link(const core::Map& map, const RoadLinks& links,
                         const core::LaneConnection& connection);

// The lane's width profile as cubic pieces from its range start (pieces_from_start): the piece
// in force at the start first, re-expanded about it when it begins before it, earlier pieces
// dropped, and a constant piece at 0 when the first knot lies after the start. Each piece's
// station is its offset into the lane.
core::Poly3Profile lane_width_pieces(const core::Lane& lane);

}  // namespace korvane::opendrive
