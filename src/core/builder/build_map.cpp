/*
 * Runs the build stages one after another over a single builder, which carries the description,
 * the frames and the growing map between them. The first error ends the run, and the builder is
 * dropped with its partial map.
 */
#include "core/builder/build_map.hpp"

#include <utility>

#include "core/builder/stages.hpp"
#include "support/try.hpp"

namespace korvane::core {

BuildResult<Map> build_map(const MapDescription& description,
                           support::Cancellation* cancellation) {
  return run_build_pipeline(start_builder(description, Map(description.metadata), cancellation));
}

BuildResult<Map> run_build_pipeline(MapBuilder builder) {
  using Stage = BuildResult<void> (*)(MapBuilder&);
  // Stage 4 cannot fail; it runs between the frames and the roads.
  constexpr Stage before_nodes[] = {fit_point_roads, round_joints, build_road_frames};
  // Array order is run order, so a stage that uses another's results must stand after it.
  constexpr Stage after_nodes[] = {build_roads,        add_corner_connections, build_connections,
                                   place_road_objects, resolve_rules,          build_structures,
                                   insert_interchanges, separate_grades};
  const auto between = [&]() -> BuildResult<void> {
    // Asked ahead of each stage in the arrays, the first included, so a stop requested beforehand
    // ends the build before any stage runs. Without a cancellation the pointer is null and the
    // test is skipped.
    if (builder.cancellation && builder.cancellation->stop_requested_now()) {
      return support::fail(support::Stopped{});
    }
    return {};
  };
  for (Stage stage : before_nodes) {
    KORVANE_TRY(between());
    KORVANE_TRY(stage(builder));
  }
  build_joint_nodes(builder);
  for (Stage stage : after_nodes) {
    KORVANE_TRY(between());
    KORVANE_TRY(stage(builder));
  }
  // A member is not moved implicitly on return, so without std::move the whole map would be
  // copied.
  return std::move(builder.map);
}

}  // namespace korvane::core
