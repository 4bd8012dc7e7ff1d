/*
 * Derives the OSM tags of a road from its form, type, pavement, speed limit and lanes.
 * highway_tags gathers them all; the class comes from highway_class, which for slip roads also
 * looks at the neighbours that linked_roads finds through the road's two links. Ids that lead to
 * no road or junction are passed over, so a map with loose links still gets tags. Nothing is kept
 * between calls.
 */
#include "osm/highway_tags.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "core/keywords/road_words.hpp"
#include "core/map/queries.hpp"
#include "support/number.hpp"
#include "support/saturating_cast.hpp"

namespace korvane::osm {

namespace {

// From metres per second: a limit of 13.89 gives 50.004, written as 50 after rounding.
constexpr double kKilometresPerHour = 3.6;

void add_linked(const core::Map& map, const core::Road& road,
                const std::optional<core::LinkTarget>& target,
                std::vector<const core::Road*>& out) {
  if (!target) return;
  // A direct link names one road and is taken as it stands; the check against the road itself
  // below applies to junctions only.
  if (const auto* end = std::get_if<core::RoadEndpoint>(&*target)) {
    if (const core::Road* other = map.roads.get(end->road)) out.push_back(other);
    return;
  }
  const core::Junction* junction = map.junctions.get(std::get<core::JunctionId>(*target));
  if (junction == nullptr) return;
  for (const core::RoadId& id : junction->incoming_roads) {
    // The road is itself among the junction's incoming roads when it arrives there, and must not
    // count as its own neighbour.
    if (id == road.id) continue;
    if (const core::Road* other = map.roads.get(id)) out.push_back(other);
  }
}

bool is_motorway(const core::Road& road) {
  return road.form == core::RoadForm::Motorway || road.road_type == core::RoadType::Motorway;
}

std::string_view highway_class(const core::Map& map, const core::Road& road) {
  // The form is decided first and the road type is asked only when the form settles nothing. A
  // slip road of type Motorway therefore becomes a link class, not "motorway".
  switch (road.form) {
    case core::RoadForm::Motorway:
      return "motorway";
    case core::RoadForm::SlipRoad: {
      // One motorway at either end is enough for motorway_link; a slip road with no neighbours
      // found becomes trunk_link.
      const std::vector<const core::Road*> linked = linked_roads(map, road);
      return std::any_of(linked.begin(), linked.end(),
                         [](const core::Road* r) { return is_motorway(*r); })
                 ? "motorway_link"
                 : "trunk_link";
    }
    case core::RoadForm::ServiceRoad:
      return "service";
    default:
      break;
  }
  switch (road.road_type) {
    case core::RoadType::Town: return "residential";
    case core::RoadType::Rural: return "tertiary";
    case core::RoadType::Motorway: return "motorway";
    case core::RoadType::LowSpeed: return "living_street";
    case core::RoadType::Pedestrian: return "pedestrian";
  }
  return "residential";
}

std::string count_text(std::uint64_t n) {
  std::string out;
  support::append_uint(out, n);
  return out;
}

}  // namespace

std::vector<const core::Road*> linked_roads(const core::Map& map, const core::Road& road) {
  std::vector<const core::Road*> out;
  add_linked(map, road, road.link.predecessor, out);
  add_linked(map, road, road.link.successor, out);
  return out;
}

OsmTags highway_tags(const core::Map& map, const core::Road& road) {
  OsmTags tags;
  tags.emplace("highway", highway_class(map, road));
  if (road.form == core::RoadForm::Roundabout) tags.emplace("junction", "roundabout");
  if (road.name) tags.emplace("name", *road.name);
  // The surface of the first span stands for the whole road, even where later spans differ.
  if (!road.pavement.spans.empty()) {
    tags.emplace("surface", core::surface_word(road.pavement.spans.front().second));
  }
  if (road.speed_limit) {
    std::string speed;
    support::append_int(speed, support::saturating_cast<std::int64_t>(
                                   std::round(road.speed_limit->value * kKilometresPerHour)));
    tags.emplace("maxspeed", std::move(speed));
  }

  std::uint64_t forward = 0;
  std::uint64_t backward = 0;
  bool sidewalk_left = false;
  bool sidewalk_right = false;
  // Only section 0 is counted, so lanes that a later section adds or drops do not show in the
  // tags.
  for (const core::Lane* lane : core::section_lanes(map, road.id, 0)) {
    switch (lane->lane_type) {
      case core::LaneType::Driving:
      case core::LaneType::Biking:
        // The conditional picks the counter itself, not a copy, so the increment lands in
        // `forward` or `backward`. Biking lanes count like driving lanes.
        ++(lane->direction == core::Direction::Forward ? forward : backward);
        break;
      case core::LaneType::Sidewalk:
        (lane->side == core::Side::Left ? sidewalk_left : sidewalk_right) = true;
        break;
      default:
        break;
    }
  }
  if (forward + backward > 0) tags.emplace("lanes", count_text(forward + backward));
  // In OSM, -1 means one-way against the order of the way's nodes. One forward and two backward
  // lanes give instead lanes=3, oneway=no, lanes:forward=1 and lanes:backward=2.
  if (backward > 0 && forward == 0) {
    tags.emplace("oneway", "-1");
  } else if (backward > 0) {
    tags.emplace("oneway", "no");
    tags.emplace("lanes:forward", count_text(forward));
    tags.emplace("lanes:backward", count_text(backward));
  } else {
    tags.emplace("oneway", "yes");
  }
  // The side comes from where the lane lies, whatever direction it has.
  if (sidewalk_left || sidewalk_right) {
    tags.emplace("sidewalk", sidewalk_left && sidewalk_right ? "both"
                             : sidewalk_left                 ? "left"
                                                             : "right");
  }
  return tags;
}

}  // namespace korvane::osm
