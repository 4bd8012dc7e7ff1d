// Stage 2 of the Lanelet2 export: one lanelet per driving, sidewalk and biking lane, bounded
// by the section boundaries, tagged with its kind, setting and speed limit, and given its own
// centre line. Other lane types give no lanelet.
#pragma once

#include <optional>
#include <string>

#include "core/map/lane.hpp"
#include "core/map/road.hpp"
#include "lanelet2/attribute_map.hpp"
#include "lanelet2_export/lanelet2_builder.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2_export {

// m/s as km/h with no decimals, exact halves to even: 13.89 gives "50".
std::string speed_limit_text(double metres_per_second);

// The attributes of a lane's lanelet; nothing for a lane type the export does not write.
// `road` may be missing.
std::optional<lanelet2::AttributeMap> lane_lanelet_attributes(const core::Lane& lane,
                                                              const core::Road* road);

// The id of a sample of a lane's boundary: the point of its line string's way there, or the
// point at the sample's position (at an end, through end_point) when the way does not hold the
// lane's samples.
support::Result<PrimitiveId, Lanelet2Error> sample_point(Lanelet2Builder& builder,
                                                         const lanelet2::OsmWay* way,
                                                         const core::Polyline3& line,
                                                         std::size_t sample);
// The id of a cut's point on a lane's boundary: the sample's it falls on, else its own.
support::Result<PrimitiveId, Lanelet2Error> cut_point(Lanelet2Builder& builder,
                                                      const lanelet2::OsmWay* way,
                                                      const core::Polyline3& line,
                                                      const LineCut& cut);

// Fills walkway_cuts, then lanelets_by_lane, lanes in arena order; a sidewalk that crosswalks
// land on is cut there into pieces, and one whose boundaries fold back is written as two
// lanelets through a point halfway along it (walkway_folds.hpp), kept in walkway_pieces. A lane
// each of whose boundaries is written as one point, or a short one with one such, has none, and
// is kept in left_out.
support::Result<void, Lanelet2Error> build_lane_lanelets(Lanelet2Builder& builder);

}  // namespace korvane::lanelet2_export
