// Stage 2: every joint between roads rounded, in the order the joints were collected.
#include <vector>

#include "core/builder/fitting/joints.hpp"
#include "core/builder/stages.hpp"
#include "support/try.hpp"

namespace korvane::core {

BuildResult<void> round_joints(MapBuilder& builder) {
  const std::vector<Joint> joints = collect_joints(*builder.description);
  if (joints.empty()) return {};
  MapDescription& description = edited_description(builder);
  const RoadStationIndex index = index_road_stations(description);
  for (const Joint& joint : joints) {
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY(round_joint(description, index, joint));
  }
  return {};
}

}  // namespace korvane::core
