// Stage 4: the ends of roads linked to each other given agreeing left vectors.
#include "core/builder/fitting/road_frames.hpp"
#include "core/builder/stages.hpp"

namespace korvane::core {

void build_joint_nodes(MapBuilder& builder) {
  agree_node_frames(builder, collect_joint_nodes(*builder.description));
}

}  // namespace korvane::core
