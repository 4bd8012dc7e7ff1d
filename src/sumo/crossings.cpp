/*
 * Turns the map's crosswalk objects into crossings over the written edges. place_crossing works
 * from the map alone and decides whether a crosswalk can be moved to an end of its road, and to
 * which; crossing_at then finds the edges at that end and their entry in network.crossings, and
 * place_crossings fills it. Entries are keyed by node and edges, so crosswalks that land on the
 * same ones share a crossing, as do the corner walkways placed later through crossing_at. Edges
 * are held by index, so their order must not change once edge_positions has run.
 */
#include "sumo/crossings.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/map/queries.hpp"
#include "sumo/short_sections.hpp"
#include "sumo/sumo_names.hpp"
#include "sumo/written_lanes.hpp"

namespace korvane::sumo {

namespace {

using Kind = CrossingPlacement::Kind;

// The furthest a crosswalk may be moved along its road to reach the end; exactly 15 still passes.
constexpr double kMostShift = 15;

CrossingPlacement verdict(Kind kind) {
  CrossingPlacement placement;
  placement.kind = kind;
  return placement;
}

// Whether the curve has a first and a last point (a composite needs pieces, a polyline points).
bool has_end_points(const core::Curve& curve) {
  if (const auto* composite = std::get_if<core::CompositeCurve>(&curve.shape)) {
    return !composite->pieces.empty() && has_end_points(composite->pieces.front()) &&
           has_end_points(composite->pieces.back());
  }
  if (const auto* polyline = std::get_if<core::Polyline3>(&curve.shape)) {
    return !polyline->points.empty();
  }
  return true;
}

// The middle of a band edge between its end points, in plan.
std::optional<core::Point3> edge_middle(const core::Curve& curve) {
  if (!has_end_points(curve)) return std::nullopt;
  const core::Point3 start = core::Curve::start(curve);
  const core::Point3 end = core::Curve::end(curve);
  // The height is left at 0, since the projection and the width use only x and y.
  return core::Point3{start.x + (end.x - start.x) * 0.5, start.y + (end.y - start.y) * 0.5, 0};
}

}  // namespace

// Station of the point on the sampled reference line nearest to p in plan. For a segment from (0,
// 0) at station 10 to (10, 0) at station 20, p = (4, 3) gives t = 0.4, a distance of 3 and station
// 14.
std::optional<double> project_on_road(const core::Map& map, const core::Road& road,
                                      const core::Point3& p) {
  const auto samples = core::road_samples(map, road.id);
  if (!samples || samples->size() < 2) return std::nullopt;
  double best = 0;
  double station = 0;
  for (std::size_t i = 1; i < samples->size(); ++i) {
    const core::CurveSample& a = (*samples)[i - 1];
    const core::CurveSample& b = (*samples)[i];
    const double vx = b.point.x - a.point.x, vy = b.point.y - a.point.y;
    const double length_squared = vx * vx + vy * vy;
    double t = 0;
    // Two samples at one plan point would divide by zero; t stays 0 and the first of them stands
    // for the segment.
    if (length_squared > 0) {
      // Clamping keeps the foot on the segment, so a point beyond the road's end gets the end's
      // station.
      t = std::clamp(((p.x - a.point.x) * vx + (p.y - a.point.y) * vy) / length_squared, 0.0, 1.0);
    }
    const double distance = std::hypot(p.x - (a.point.x + t * vx), p.y - (a.point.y + t * vy));
    if (i == 1 || distance < best) {
      best = distance;
      station = a.station + t * (b.station - a.station);
    }
  }
  return station;
}

// Orders lanes by the offset of their middle, which puts the outermost lanes first and last, as
// the kerb check needs. strong_order ranks even NaN offsets, where a plain < would break the
// sort's ordering rules.
void sort_lanes_across(std::vector<const core::Lane*>& lanes) {
  std::stable_sort(lanes.begin(), lanes.end(), [](const core::Lane* a, const core::Lane* b) {
    return std::strong_order((a->left_offset + a->right_offset) / 2,
                             (b->left_offset + b->right_offset) / 2) < 0;
  });
}

bool kerb_footways(const core::Lane& a, const core::Lane& b) {
  return a.lane_type == core::LaneType::Sidewalk && b.lane_type == core::LaneType::Sidewalk &&
         a.id != b.id;
}

// Sidewalks do not count, so the result is empty for a section with nothing else to cross.
std::vector<core::Direction> lane_directions(std::span<const core::Lane* const> lanes) {
  std::vector<core::Direction> directions;
  for (const core::Direction direction : {core::Direction::Forward, core::Direction::Backward}) {
    if (std::any_of(lanes.begin(), lanes.end(), [&](const core::Lane* lane) {
          return lane->direction == direction && lane->lane_type != core::LaneType::Sidewalk;
        })) {
      directions.push_back(direction);
    }
  }
  return directions;
}

// The checks run in order and the first to fail gives the verdict. On a road 100 long, a band with
// its edges at stations 92 and 95 is 5 from the end and 92 from the start, so it goes to the end
// with a shift of 5.
CrossingPlacement place_crossing(const core::Map& map, const core::MapObject& crosswalk) {
  const core::Lane* first = nullptr;
  // Ids the map does not hold are passed over; the first lane found settles which road the
  // crosswalk is on.
  for (const core::LaneId& id : crosswalk.lanes) {
    if ((first = map.lanes.get(id))) break;
  }
  if (!first) return verdict(Kind::NotPlaceable);
  const core::Road* road = map.roads.get(first->road);
  if (!road || road->junction) return verdict(Kind::NotPlaceable);
  const auto* band = std::get_if<core::BandGeometry>(&crosswalk.geometry);
  if (!band) return verdict(Kind::NotPlaceable);
  const std::optional<core::Point3> left = edge_middle(band->left);
  const std::optional<core::Point3> right = edge_middle(band->right);
  if (!left || !right) return verdict(Kind::NotPlaceable);

  const std::optional<double> g = project_on_road(map, *road, *left);
  const std::optional<double> h = project_on_road(map, *road, *right);
  if (!g || !h) return verdict(Kind::NotPlaceable);
  const double length = core::Curve::length(road->reference_line);
  // fmin and fmax pass over a NaN, taking the other station.
  const double to_end = length - std::fmax(*g, *h);
  const double to_start = std::fmin(*g, *h);
  // A crosswalk exactly halfway goes to the start.
  const bool at_end = to_end < to_start;
  // A station past the curve's measured length would make the distance negative; it counts as 0.
  const double shift = std::fmax(at_end ? to_end : to_start, 0.0);
  if (shift > kMostShift) {
    CrossingPlacement far = verdict(Kind::TooFar);
    far.distance = shift;
    return far;
  }

  std::vector<const core::Lane*> lanes;
  // The lanes come from the section at the chosen end, not from the crosswalk's own list, because
  // the crossing will lie there.
  for (const core::Lane* lane :
       core::section_lanes(map, road->id, at_end ? road->sections.size() - 1 : 0)) {
    if (written_lane_type(lane->lane_type)) lanes.push_back(lane);
  }
  sort_lanes_across(lanes);
  if (lanes.empty() || !kerb_footways(*lanes.front(), *lanes.back())) {
    return verdict(Kind::NoKerbFootways);
  }
  const std::vector<core::Direction> directions = lane_directions(lanes);
  if (directions.empty()) return verdict(Kind::OnlyFootway);
  const auto& link = at_end ? road->link.successor : road->link.predecessor;
  if (directions.size() == 1 && !link) return verdict(Kind::OneWayDeadEnd);

  CrossingPlacement placed = verdict(Kind::Placed);
  placed.at_end = at_end;
  placed.shift = shift;
  // The band's extent between the middles of its two edges, not its length across the road.
  placed.width = std::hypot(right->x - left->x, right->y - left->y);
  placed.road = road->id;
  return placed;
}

EdgePositions edge_positions(const SumoNetwork& network) {
  EdgePositions edges;
  for (std::uint64_t i = 0; i < network.edges.size(); ++i) {
    // try_emplace keeps the first position should an id occur twice.
    edges.try_emplace(network.edges[i].id, i);
  }
  return edges;
}

// Returns the entry for the edges at one end of the road, making it if needed, or null when there
// is no edge to cross there. The caller fills it in, so a new entry must not be left as it is.
SumoCrossing* crossing_at(SumoNetwork& network, const EdgePositions& edges,
                          const core::Road& road, bool at_end) {
  const std::vector<std::uint64_t> written = written_sections(road);
  // The outermost written section stands for the road's end, as the very last one may have no edge
  // of its own.
  const std::uint64_t k = at_end ? written.back() : written.front();
  const std::string name = sumo_road_name(network.names, road.id);
  std::optional<std::string> node;
  std::vector<std::uint64_t> crossed;
  for (const core::Direction direction : {core::Direction::Forward, core::Direction::Backward}) {
    const auto found = edges.find(name + edge_suffix(road.sections.size(), k, direction));
    if (found == edges.end()) continue;
    const SumoEdge& edge = network.edges[found->second];
    if (footway_edge(edge)) continue;
    crossed.push_back(found->second);
    // A forward edge ends at the road's end and a backward edge starts there; at the road's start
    // it is the other way round. So at the end, forward gives edge.to and backward edge.from.
    if (!node) node = ((direction == core::Direction::Backward) != at_end) ? edge.to : edge.from;
  }
  if (crossed.empty()) return nullptr;
  // Sorted so that the same edges give the same key whatever order they were found in.
  std::sort(crossed.begin(), crossed.end());
  return &network.crossings[CrossingKey{*node, std::move(crossed)}];
}

void place_crossings(SumoNetwork& network) {
  const core::Map& map = network.map;
  const EdgePositions edges = edge_positions(network);
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::CrosswalkObject>(object.kind)) continue;
    const CrossingPlacement placement = place_crossing(map, object);
    if (placement.kind != Kind::Placed) continue;
    const core::Road* road = map.roads.get(placement.road);
    if (!road) continue;
    SumoCrossing* crossing = crossing_at(network, edges, *road, placement.at_end);
    if (crossing == nullptr) continue;
    // Crosswalks sharing a crossing do not add up; the widest counts.
    crossing->width = std::fmax(crossing->width, placement.width);
    crossing->crosswalks.insert(object.id);
  }
}

}  // namespace korvane::sumo
