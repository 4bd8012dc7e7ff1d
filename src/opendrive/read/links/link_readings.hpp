// Which ends of two roads a link joins. A road link or a junction connection names an end of a
// road (its contact point); converters sometimes name the wrong one. A link is read at the ends
// where most of its lane links join their lanes: at the ends it names unless its lanes lie apart
// there (beyond the joint tolerance) and more of its lane links meet (within kLaneEndsMeet, one
// lane leaving and the other entering) at other ends of the roads; then it is read there, where
// the file's lanes plainly join. Each lane link is judged on its own: one that does not meet
// there is read where it meets, or not at all (lane_links.hpp).
//
//   readings = {stated, other end, ...};         // each the lane ends its lane links join
//   chosen = meeting_reading(map, readings);     // 0 unless another meets more lane links
#pragma once

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/map/lane.hpp"
#include "core/map/map.hpp"
#include "opendrive/read/context/read_context.hpp"

namespace korvane::opendrive {

// Two lane ends whose centres lie this close meet (a third of a lane: the decimetres a
// converter's rounding leaves, never a neighbouring lane).
inline constexpr double kLaneEndsMeet = 1.0;
// No movement joins lane ends further apart than this, whatever the file says.
inline constexpr double kFarthestMovement = 10.0;

// Where traffic enters the lane: the Start of a Forward lane, the End of a Backward one.
core::End entry_end(const core::Lane& lane);

// A lane goes round where its centre line turns this far or more in all (radians), left and
// right alike: half a turn (one whose end comes back to its start heading on as it started
// turns a whole turn; a short lane whose ends lie close by, hardly any).
inline constexpr double kRoundTurn = std::numbers::pi;

// How far a lane's centre line turns in all (core::plan_turning); 0 where it cannot be sampled.
double lane_turning(const core::Map& map, const core::Lane& lane);

// The lane ends one reading of a link joins, a pair per lane link.
using LaneEndPair = std::pair<core::LaneEndpoint, core::LaneEndpoint>;
using LaneEndPairs = std::vector<LaneEndPair>;

// The lane links of a road's first section's lanes to their predecessors (at its Start) or of
// its last section's to their successors (at its End): each lane end and the lane number it
// names on the road beyond.
using EndLinks = std::vector<std::pair<core::LaneEndpoint, std::int64_t>>;

// The lane of (road, section, number) that a connection names; nothing when there is none.
std::optional<core::LaneId> connection_lane(const ReadContext& context, const core::RoadId& road,
                                            std::uint64_t section, std::int64_t lane);

// The map's section at a road's end: its first at its Start, its last at its End.
std::uint64_t section_at(const core::Road& road, core::End end);

// The lane ends `links` join on `target` at its end `end`: nothing when a lane they name is not
// there.
std::optional<LaneEndPairs> pairs_at(const ReadContext& context, const EndLinks& links,
                                     const core::Road& target, core::End end);

// How many of a reading's pairs meet (lane_ends_meet).
std::size_t meeting_count(const core::Map& map, const LaneEndPairs& pairs);

// The farthest apart of a reading's pairs; nothing for a reading that joins no lanes.
std::optional<double> reading_gap(const core::Map& map, const LaneEndPairs& pairs);

// Whether a movement can be made of the pair: two lanes of the map, their ends within
// kLaneEndsMeet, one where traffic leaves its lane and the other where it enters; a lane into
// itself only where it goes round.
bool lane_ends_meet(const core::Map& map, const LaneEndPair& pair);

// The farthest apart of a reading's pairs that meet (lane_ends_meet), those it is read by where
// it is read at other ends than it names; nothing where none meets.
std::optional<double> meeting_gap(const core::Map& map, const LaneEndPairs& pairs);

// How far apart a reading's lanes lie, for a warning: "lanes 20.0 m apart", or, where each of
// its lane links joins a lane's end to that very end (a road linked to itself at the end that
// links), "each lane to itself".
std::string lanes_apart(const core::Map& map, const LaneEndPairs& pairs);

// The reading a link is read by: the first (the file's) unless its lanes lie apart (further
// than the joint tolerance, or a lane's end joined to itself) and another meets more of its
// lane links (lane_ends_meet); then the one of those that meets the most, of equals the one
// whose lanes lie closest, then the first. A reading with no pairs is never taken over the
// first.
std::size_t meeting_reading(const core::Map& map, std::span<const LaneEndPairs> readings);

}  // namespace korvane::opendrive
