// Lane layout of one road: its `Road` record and `Lane`s from its description and frames,
// and their entry into the map.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/builder/map_builder.hpp"
#include "core/builder/section_layout.hpp"
#include "core/description/map_description.hpp"
#include "core/errors/geometry_error.hpp"
#include "core/geometry/frames.hpp"
#include "core/map/lane.hpp"
#include "core/map/map.hpp"
#include "core/map/road.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct BuiltRoad {
  Road road;
  std::vector<Lane> lanes;  // in index order
  std::vector<SectionLayout> layouts;  // in section order; build_road moves them to the builder
};

// Lays the road out on its frames, changing nothing in the builder: the section layouts
// come back in the road.
EditResult<BuiltRoad> lay_out_road(const MapBuilder& builder, const RoadId& id,
                                   const RoadSpec& road, const Poly3Profile& lane_offset,
                                   const std::optional<JunctionId>& junction,
                                   const RoadLink& links, double length, const RoadFrames& frames);
// Lays the road out on its frames (which the builder must hold) and stores its section
// layouts in the builder. Geometry errors come back as the `Geometry` variant.
EditResult<BuiltRoad> build_road(MapBuilder& builder, const RoadId& id, const RoadSpec& road,
                                 const Poly3Profile& lane_offset,
                                 const std::optional<JunctionId>& junction, const RoadLink& links);
// As above, with the reference line's length (Curve::length) known already and the road's
// frames given (the builder need not hold them).
EditResult<BuiltRoad> build_road(MapBuilder& builder, const RoadId& id, const RoadSpec& road,
                                 const Poly3Profile& lane_offset,
                                 const std::optional<JunctionId>& junction, const RoadLink& links,
                                 double length, const RoadFrames& frames);

// One section's lanes in list order, the first taking index `first_index`.
support::Result<std::vector<Lane>, GeometryError> layout_lane_widths(
    const RoadId& road, const RoadFrames& frames, std::span<const LaneSpec> lanes,
    std::uint64_t section, const std::optional<double>& road_speed_limit,
    std::uint64_t first_index, const SectionLayout& layout);

// Enters the road, then its lanes in order. A road already held fails with nothing inserted;
// a lane already held fails leaving the road and the lanes before it inserted.
EditResult<void> insert_road(Map& map, Road road, std::vector<Lane> lanes);

}  // namespace korvane::core
