// Stage 2: every joint between roads rounded, in the order the joints were collected.
#include "core/builder/fitting/joints.hpp"
#include "core/builder/stages.hpp"
#include "support/try.hpp"

namespace korvane::core {

BuildResult<void> round_joints(MapBuilder& builder) {
  MapDescription& description = builder.description;
  const RoadStationIndex index = index_road_stations(description);
  for (const Joint& joint : collect_joints(description)) {
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY(round_joint(description, index, joint));
  }
  return {};
}

}  // namespace korvane::core
