#include "lanelet2_export/lane_lanelets.hpp"

#include "core/map/lane_lines.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

namespace {

bool motorway_or_ramp(const core::Road* road) {
  return road && (road->form == core::RoadForm::Motorway || road->form == core::RoadForm::SlipRoad);
}

const char* location_of(const core::Road* road) {
  if (motorway_or_ramp(road)) return "nonurban";
  if (road && (road->road_type == core::RoadType::Rural ||
               road->road_type == core::RoadType::Motorway)) {
    return "nonurban";
  }
  return "urban";
}

}  // namespace

std::string speed_limit_text(double metres_per_second) {
  return support::fixed(metres_per_second * 3.6, 0);
}

std::optional<lanelet2::AttributeMap> lane_lanelet_attributes(const core::Lane& lane,
                                                              const core::Road* road) {
  const char* subtype = nullptr;
  const char* participant = nullptr;
  switch (lane.lane_type) {
    case core::LaneType::Driving:
      subtype = motorway_or_ramp(road) ? "highway" : "road";
      participant = "participant:vehicle";
      break;
    case core::LaneType::Sidewalk:
      subtype = "walkway";
      participant = "participant:pedestrian";
      break;
    case core::LaneType::Biking:
      subtype = "bicycle_lane";
      participant = "participant:bicycle";
      break;
    default:
      return std::nullopt;
  }
  // Pedestrians walk a sidewalk either way, as they do a crosswalk: a walkway is one way for
  // no one, so lanelet2's pedestrian routing joins it to the walkways at both its ends.
  const bool walkway = lane.lane_type == core::LaneType::Sidewalk;
  lanelet2::AttributeMap attributes{{"type", "lanelet"},
                                    {"subtype", subtype},
                                    {"location", location_of(road)},
                                    {"one_way", walkway ? "no" : "yes"},
                                    {participant, "yes"}};
  if (lane.speed_limit) attributes.emplace("speed_limit", speed_limit_text(lane.speed_limit->value));
  return attributes;
}

support::Result<void, Lanelet2Error> build_lane_lanelets(Lanelet2Builder& builder) {
  const double step = builder.map.metadata.sampling.max_segment_length;
  for (const core::Lane& lane : builder.map.lanes) {
    KORVANE_TRY(builder.stop_if_asked());
    const core::Road* road = builder.map.roads.get(lane.road);
    std::optional<lanelet2::AttributeMap> attributes = lane_lanelet_attributes(lane, road);
    if (!attributes) continue;
    KORVANE_TRY_ASSIGN(LineString left, lane_bound(builder, lane, lane.left_edge));
    KORVANE_TRY_ASSIGN(LineString right, lane_bound(builder, lane, lane.right_edge));
    // A backward lane runs against its boundaries: each side is the other's, turned round.
    if (lane.direction == core::Direction::Backward) {
      LineString was_left = std::move(left);
      left = right.invert();
      right = was_left.invert();
    }
    const Lanelet lanelet =
        Lanelet::create(builder.take_id(), std::move(left), std::move(right), std::move(*attributes));
    KORVANE_TRY_ASSIGN(const core::LaneLines lines, core::lane_centerline(lane, step));
    KORVANE_TRY_ASSIGN(LineString centre,
                       make_line_string(builder, lines.centre, {{"type", "centerline"}}));
    lanelet.set_centerline(std::move(centre));
    builder.add(lanelet);
    builder.lanelets_by_lane.insert_or_assign(lane.id, lanelet);
  }
  return {};
}

}  // namespace korvane::lanelet2_export
