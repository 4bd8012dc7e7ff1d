/*
 * Picks a road end's corner sidewalk from the map description's lane specs rather than from built
 * lanes, and returns it as a road id with a lane index.
 */
#include "core/builder/junctions/junction_corners.hpp"

#include <cstdint>
#include <utility>

#include "core/description/lookups.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;

EditResult<std::optional<LaneRef>> corner_sidewalk(const MapBuilder& builder,
                                                   const RoadEnd& road_end, Side side) {
  const MapDescription& description = *builder.description;
  KORVANE_TRY_ASSIGN(auto entry, name_lookup(description, road_end.road));
  const auto& sections = entry->spec.cross_sections;
  // Returning here also keeps `sections.size() - 1` below from wrapping round on an empty list.
  if (sections.empty()) return std::optional<LaneRef>{};
  const std::size_t section = road_end.end == End::End ? sections.size() - 1 : 0;
  std::uint64_t first = 0;
  // Lane indices run on across sections: with sections of 3 and 4 lanes, lane 2 of the last is
  // index 3 + 2 = 5.
  for (std::size_t k = 0; k < section; ++k) first += sections[k].lanes.size();
  // Lanes of one side are numbered outwards in list order, so the last candidate is the
  // outermost.
  std::optional<LaneRef> outermost;
  const auto& lanes = sections[section].lanes;
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    if (lanes[i].lane_type != LaneType::Sidewalk) continue;
    if (resolved_side(lanes[i], description.metadata.handedness) != side) continue;
    outermost = LaneRef{road_end.road, first + i};
  }
  return outermost;
}

}  // namespace korvane::core
