// Lane boundaries that loop. Round a bend tighter than a lane is wide, the lane's edge on the
// inside of the bend reaches past the bend's centre: it runs back on itself there and comes out
// across its own track, a loop (the file's lanes fold so; the reader says where). lanelet2's
// reader decides which way a bound runs from its samples about its middle and takes such a bound
// the other way round, so its lanelet joins nothing. The export writes a looping boundary with
// its loops cut out: up to where it first crosses itself, that crossing, then on from there.
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/map/lane.hpp"

namespace korvane::lanelet2_export {

// Whether vehicles or bicycles drive the lane: the lanes whose boundaries the export writes
// with their loops cut out.
bool driven(const core::Lane& lane);

// The polyline with its loops cut out in plan (heights taken along the segment it is cut on);
// nothing when it never turns back on itself (no vertex turns it by more than a right angle) or
// crosses itself nowhere. `at`, when given, then receives where each point of the result lies
// on the polyline: i at its point i, i + t on the way from point i to point i + 1.
std::optional<core::Polyline3> without_loops(const core::Polyline3& line,
                                             std::vector<double>* at = nullptr);

// Whether a segment of the boundary runs against the centre line beside it: the centre line's
// segment of the same stations where both are sampled alike, else its nearest segment.
bool runs_against(const core::Polyline3& bound, const core::Polyline3& centre);

// Whether the boundary runs back against the centre line beside it (as runs_against finds it)
// further than the joint tolerance in one go: a step back of a millimetre where the file's
// plan view jumps does not turn a lanelet round, a fold does.
bool folds_back(const core::Polyline3& bound, const core::Polyline3& centre);

}  // namespace korvane::lanelet2_export
