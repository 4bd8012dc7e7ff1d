// The bottom layer of the Lanelet2 export: map points as Lanelet2 points (one point per
// micrometre position), curves as line strings, and the first stage, which gives every lane
// section one line string per boundary position, shared by the lanes that meet there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/map/lane.hpp"
#include "lanelet2/attribute_map.hpp"
#include "lanelet2_export/lanelet2_builder.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2_export {

using AttributePairs = std::vector<std::pair<std::string, std::string>>;

// A new point with the next point id (taken even when the frame refuses the point), the
// map's own coordinates and local_x, local_y of the frame with six decimals, then `extra`.
// Handed to the builder's point_made as it is made.
support::Result<LaneletPoint, Lanelet2Error> make_lanelet2_point(Lanelet2Builder& builder,
                                                                 const core::Point3& point,
                                                                 const AttributePairs& extra);

// The micrometre key of a position: each coordinate times 10^6, rounded half away from zero,
// saturated to 64 bits, NaN as 0.
PositionKey position_key(const core::Point3& point);

// The id of the one point at the position's key, made on first use.
support::Result<PrimitiveId, Lanelet2Error> shared_point(Lanelet2Builder& builder,
                                                          const core::Point3& point);

// The id of a lane boundary's end: where the map joins it to another lane's end, the one point
// of its group (JointPoints), made on first use; else the point at its position.
support::Result<PrimitiveId, Lanelet2Error> end_point(Lanelet2Builder& builder,
                                                       const core::Point3& point);
// The point of an end's group (JointPoints::group_at has given it) and where it lies: made on
// first use, where the group is placed (JointPoints::placed), else at this end.
support::Result<Lanelet2Builder::JointPoint, Lanelet2Error> joint_point(Lanelet2Builder& builder,
                                                                       const core::Point3& point,
                                                                       std::size_t group);

// How far about a joined end of a line the samples between its ends give way to the end's
// point: where the first boundary written there places the point (`placed` none), the joint
// tolerance (the lane joined to it may end a little short of it or beyond it, and a step back
// there would turn the line round); where the point is placed apart from the end, how far the
// end moves, if more.
double end_reach(const std::optional<core::Point3>& placed, const core::Point3& end);

// Whether sample i lies between the line's ends and within `first_reach` of its first sample
// or `last_reach` of its last (a reach below 0: none).
bool within_end_reach(const std::vector<core::Point3>& samples, std::size_t i,
                      double first_reach, double last_reach);

// A line string through shared points of the polyline, with the next id (taken after its
// points), its way kept in the builder; not inverted.
support::Result<LineString, Lanelet2Error> make_line_string(Lanelet2Builder& builder,
                                                            const core::Polyline3& polyline,
                                                            lanelet2::AttributeMap attributes);
// The curve sampled at the map's step, then as above.
support::Result<LineString, Lanelet2Error> make_line_string(Lanelet2Builder& builder,
                                                            const core::Curve& curve,
                                                            lanelet2::AttributeMap attributes);

// A line string through these points under the next id, its way kept in the builder.
LineString make_way(Lanelet2Builder& builder, std::vector<PrimitiveId> point_ids,
                    lanelet2::AttributeMap attributes);

// type, subtype and color of a boundary line string for its marking.
lanelet2::AttributeMap boundary_attributes(const core::BoundaryMarking& marking);

// Stage 1: the groups of joined ends, then every section's boundary line strings, their ends
// through end_point, into section_edges and, for a lane whose boundary differs from its
// section's, lane_edges; last, where a lane both of whose sides end on the points they start
// from (a ring's) would follow itself and the map does not lead it round into itself, one side's
// end a point of its own, the lanes joined to the lane's end meeting it there.
support::Result<void, Lanelet2Error> build_section_boundaries(Lanelet2Builder& builder);

// The line string of a lane's edge: its own, else its section's; MissingPrimitive
// "boundary of {road} section {n} at edge {e}" when neither was built.
support::Result<LineString, Lanelet2Error> lane_bound(const Lanelet2Builder& builder,
                                                      const core::Lane& lane, std::int32_t edge);

}  // namespace korvane::lanelet2_export
