// Stage 2: every joint between roads rounded, in the order the joints were collected.
#include "core/builder/fitting/joints.hpp"
#include "core/builder/stages.hpp"

namespace korvane::core {

EditResult<void> round_joints(MapBuilder& builder) {
  MapDescription& description = builder.description;
  const RoadStationIndex index = index_road_stations(description);
  for (const Joint& joint : collect_joints(description)) {
    if (auto rounded = round_joint(description, index, joint); !rounded) return rounded;
  }
  return {};
}

}  // namespace korvane::core
