// Which ends of two roads a link joins. A road link or a junction connection names an end of a
// road (its contact point); converters sometimes name the wrong one. A link is read at the ends
// it names unless its lane links cannot join the lanes there (their ends lie apart, beyond the
// joint tolerance, and further than kLaneEndsMeet or both leaving or both entering) and can at
// another end of the roads, nearer: then it is read there, where the file's lanes plainly join.
//
//   readings = {stated, other end, ...};         // each the lane ends its lane links join
//   chosen = meeting_reading(map, readings);     // 0 unless the stated one cannot join its
//                                                // lanes and another can
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/map/lane.hpp"
#include "core/map/map.hpp"

namespace korvane::opendrive {

// Two lane ends whose centres lie this close meet (a third of a lane: the decimetres a
// converter's rounding leaves, never a neighbouring lane).
inline constexpr double kLaneEndsMeet = 1.0;
// No movement joins lane ends further apart than this, whatever the file says.
inline constexpr double kFarthestMovement = 10.0;

// Where traffic enters the lane: the Start of a Forward lane, the End of a Backward one.
core::End entry_end(const core::Lane& lane);

// Where a lane's centre line ends at `end`; nothing for a lane not on the map.
std::optional<core::Point3> lane_end_point(const core::Map& map, const core::LaneEndpoint& end);

// The distance between two lane ends' centres; nothing when either lane is not on the map.
std::optional<double> lane_end_gap(const core::Map& map, const core::LaneEndpoint& a,
                                   const core::LaneEndpoint& b);

// The lane ends one reading of a link joins, a pair per lane link.
using LaneEndPairs = std::vector<std::pair<core::LaneEndpoint, core::LaneEndpoint>>;

// The farthest apart of a reading's pairs; nothing for a reading that joins no lanes.
std::optional<double> reading_gap(const core::Map& map, const LaneEndPairs& pairs);

// Whether a reading can make a movement of each pair: two lanes of the map, their ends within
// kLaneEndsMeet, one where traffic leaves its lane and the other where it enters.
bool joins_lanes(const core::Map& map, const LaneEndPairs& pairs);

// The reading a link is read by: the first (the file's) unless its lanes lie apart (further
// than the joint tolerance) and it cannot join them, and another, whose lanes lie nearer, can;
// then the one of those whose lanes lie closest (the first of equals). A reading with no pairs
// is never taken over the first.
std::size_t meeting_reading(const core::Map& map, std::span<const LaneEndPairs> readings);

}  // namespace korvane::opendrive
