/*
 * Joins the sidewalks of neighbouring roads around a junction. The road ends linked to it are
 * gathered with the direction each leaves in, sorted into a counter-clockwise ring, and each end
 * is paired with the next. Where both sides of that corner have a sidewalk, a connection between
 * the two lanes is appended to the builder's description.
 */
#include "core/build/junction_corners.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/build/stages.hpp"
#include "core/description/lookups.hpp"

namespace korvane::core {

namespace {

using support::fail;

// The IEEE total order of doubles as signed integers: -0 before +0, NaNs at the two ends.
std::int64_t total_order_key(double value) {
  const auto bits = std::bit_cast<std::int64_t>(value);
  // For a negative value the mask is the lower 63 bits, so larger magnitudes sort lower while the
  // sign bit stays: -0 becomes -1 and +0 stays 0.
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

EditResult<double> bearing_from_junction(const Curve& reference_line, End end) {
  auto tangent = end == End::End ? Curve::end_tangent(reference_line)
                                 : Curve::start_tangent(reference_line);
  if (!tangent) return fail(MapEditError::from(tangent.error()));
  // At its end a road runs into the junction, so the tangent is turned round: one arriving
  // northwards, (0, 1), lies to the south and gets the bearing -pi/2.
  const Point3 away = end == End::End ? -*tangent : *tangent;
  return std::atan2(away.y, away.x);
}

// The road ends linked to each junction, in description order, start before end.
EditResult<std::unordered_map<JunctionId, std::vector<RoadEnd>>> road_ends_by_junction(
    const MapDescription& description) {
  std::unordered_map<JunctionId, std::vector<RoadEnd>> ends;
  for (const RoadEntry& road : description.roads) {
    for (const End end : {End::Start, End::End}) {
      const LinkSpec& link = end == End::Start ? road.predecessor : road.successor;
      const auto* junction = link ? std::get_if<JunctionId>(&*link) : nullptr;
      if (!junction) continue;
      auto bearing = bearing_from_junction(road.spec.reference_line, end);
      if (!bearing) return fail(std::move(bearing).error());
      ends[*junction].push_back(RoadEnd{road.id, end, *bearing});
    }
  }
  return ends;
}

Side opposite(Side side) { return side == Side::Left ? Side::Right : Side::Left; }

// The side of a road end that faces the next road end counter-clockwise.
Side facing_side(const RoadEnd& road_end) {
  // Seen from the junction, the counter-clockwise side is the left one; a road that ends here runs
  // the other way, which makes it that road's right.
  return road_end.end == End::End ? Side::Right : Side::Left;
}

}  // namespace

EditResult<std::optional<LaneRef>> corner_sidewalk(const MapBuilder& builder,
                                                   const RoadEnd& road_end, Side side) {
  const MapDescription& description = builder.description;
  auto entry = name_lookup(description, road_end.road);
  if (!entry) return fail(std::move(entry).error());
  const auto& sections = (*entry)->spec.cross_sections;
  // A road without sections has no sidewalk, which is no error; leaving here also keeps size() - 1
  // below from wrapping.
  if (sections.empty()) return std::optional<LaneRef>{};
  const std::size_t section = road_end.end == End::End ? sections.size() - 1 : 0;
  std::uint64_t first = 0;
  // Lane indices run on through all sections of a road: after sections of 3 and 4 lanes, lane 1 of
  // the third is 3 + 4 + 1 = 8.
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

EditResult<void> add_corner_connections(MapBuilder& builder) {
  auto by_junction = road_ends_by_junction(builder.description);
  if (!by_junction) return fail(std::move(by_junction).error());
  std::vector<ConnectionSpec> corners;
  for (const JunctionSpec& junction : builder.description.junctions) {
    const auto found = by_junction->find(junction.id);
    if (found == by_junction->end()) continue;
    const std::unordered_set<RoadId> incoming(junction.incoming_roads.begin(),
                                              junction.incoming_roads.end());
    std::vector<RoadEnd> ends;
    for (const RoadEnd& end : found->second) {
      if (incoming.contains(end.road)) ends.push_back(end);
    }
    // A lone end would be paired with itself by the modulo below; two ends give two corners, one
    // each way round.
    if (ends.size() < 2) continue;
    // Ends with equal bearings keep description order, so the result is repeatable.
    std::stable_sort(ends.begin(), ends.end(), [](const RoadEnd& x, const RoadEnd& y) {
      return total_order_key(x.bearing) < total_order_key(y.bearing);
    });
    for (std::size_t j = 0; j < ends.size(); ++j) {
      const RoadEnd& here = ends[j];
      // The last end wraps to the first, closing the ring: ends 0, 1, 2 give the pairs 0-1, 1-2
      // and 2-0.
      const RoadEnd& next = ends[(j + 1) % ends.size()];
      auto from = corner_sidewalk(builder, here, facing_side(here));
      if (!from) return fail(std::move(from).error());
      // The next end is met on its clockwise side, the one turned back towards this end.
      auto to = corner_sidewalk(builder, next, opposite(facing_side(next)));
      if (!to) return fail(std::move(to).error());
      if (!*from || !*to) continue;
      corners.push_back(ConnectionSpec{**from, **to, junction.id,
                                       ConnectionEnds{here.end, next.end}});
    }
  }
  // Appended only once every junction has succeeded, so a failure leaves the description's
  // connections as they were.
  auto& connections = builder.description.connections;
  connections.insert(connections.end(), std::make_move_iterator(corners.begin()),
                     std::make_move_iterator(corners.end()));
  return {};
}

}  // namespace korvane::core
