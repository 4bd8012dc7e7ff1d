// The stages of the build, in the order the pipeline runs them. Each works on the builder,
// runs to completion before the next starts, and reports the first error it meets as
// that stage made it.
#pragma once

#include "core/builder/build_error.hpp"
#include "core/builder/map_builder.hpp"
#include "core/description/map_description.hpp"

namespace korvane::core {

// 1. Roads given by points: corners rounded with arcs, road data re-stationed.
BuildResult<void> fit_point_roads(MapBuilder& builder);
// 2. Roads joined end to end without a junction made tangent-continuous.
BuildResult<void> round_joints(MapBuilder& builder);
// 3. Every road's reference line sampled into its frames.
BuildResult<void> build_road_frames(MapBuilder& builder);
// 4. Left vectors of linked road ends made to agree (assertions only).
void build_joint_nodes(MapBuilder& builder);
// 5. Every road laid out and inserted, then its section links.
BuildResult<void> build_roads(MapBuilder& builder);
// 6. Pedestrian corner connections, kept by the builder for stage 7.
BuildResult<void> add_corner_connections(MapBuilder& builder);
// 7. Junctions and described connections.
BuildResult<void> build_connections(MapBuilder& builder);
// 8. Stop lines, lights, signs, barriers and crosswalks.
BuildResult<void> place_road_objects(MapBuilder& builder);
// 9. Rules resolved onto built lanes and objects.
BuildResult<void> resolve_rules(MapBuilder& builder);
// 10. Bridges and tunnels.
BuildResult<void> build_structures(MapBuilder& builder);
// 11. Interchanges copied in, with their members.
BuildResult<void> insert_interchanges(MapBuilder& builder);
// 12. Grade separations of the map (the grade-separation routine itself cannot fail).
BuildResult<void> separate_grades(MapBuilder& builder);

}  // namespace korvane::core
