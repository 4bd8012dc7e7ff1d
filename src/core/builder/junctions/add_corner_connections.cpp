// Stage 6: the corner connections between the outermost sidewalks of neighbouring road ends
// at every junction, kept by the builder for the connection stage.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/builder/junctions/junction_corners.hpp"
#include "core/builder/stages.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

using support::fail;

// The IEEE total order of doubles as signed integers: -0 before +0, NaNs at the two ends.
std::int64_t total_order_key(double value) {
  const auto bits = std::bit_cast<std::int64_t>(value);
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

EditResult<double> bearing_from_junction(const Curve& reference_line, End end) {
  KORVANE_TRY_ASSIGN(auto tangent, end == End::End ? Curve::end_tangent(reference_line)
                                                    : Curve::start_tangent(reference_line));
  const Point3 away = end == End::End ? -tangent : tangent;
  return std::atan2(away.y, away.x);
}

// The road ends linked to each junction, in description order, start before end.
BuildResult<std::unordered_map<JunctionId, std::vector<RoadEnd>>> road_ends_by_junction(
    const MapDescription& description) {
  std::unordered_map<JunctionId, std::vector<RoadEnd>> ends;
  for (const RoadEntry& road : description.roads) {
    for (const End end : {End::Start, End::End}) {
      const LinkSpec& link = end == End::Start ? road.predecessor : road.successor;
      const auto* junction = link ? std::get_if<JunctionId>(&*link) : nullptr;
      if (!junction) continue;
      KORVANE_TRY_ASSIGN(auto bearing,
                         building(bearing_from_junction(road.spec.reference_line, end),
                                  road.id.text()));
      ends[*junction].push_back(RoadEnd{road.id, end, bearing});
    }
  }
  return ends;
}

Side opposite(Side side) { return side == Side::Left ? Side::Right : Side::Left; }

// The side of a road end that faces the next road end counter-clockwise.
Side facing_side(const RoadEnd& road_end) {
  return road_end.end == End::End ? Side::Right : Side::Left;
}

}  // namespace

BuildResult<void> add_corner_connections(MapBuilder& builder) {
  KORVANE_TRY_ASSIGN(auto by_junction, road_ends_by_junction(*builder.description));
  CornerConnections corners;
  for (const JunctionSpec& junction : builder.description->junctions) {
    const auto found = by_junction.find(junction.id);
    if (found == by_junction.end()) continue;
    const std::unordered_set<RoadId> incoming(junction.incoming_roads.begin(),
                                              junction.incoming_roads.end());
    std::vector<RoadEnd> ends;
    for (const RoadEnd& end : found->second) {
      if (incoming.contains(end.road)) ends.push_back(end);
    }
    if (ends.size() < 2) continue;
    std::stable_sort(ends.begin(), ends.end(), [](const RoadEnd& x, const RoadEnd& y) {
      return total_order_key(x.bearing) < total_order_key(y.bearing);
    });
    // Each road end's outermost sidewalk on its left and on its right (by Side).
    std::vector<std::array<std::optional<LaneRef>, 2>> sidewalks(ends.size());
    for (std::size_t j = 0; j < ends.size(); ++j) {
      for (const Side side : {Side::Left, Side::Right}) {
        KORVANE_TRY_ASSIGN(sidewalks[j][static_cast<std::size_t>(side)],
                           building(corner_sidewalk(builder, ends[j], side), junction.id.text()));
      }
    }
    const auto sidewalk = [&](std::size_t j, Side side) -> const std::optional<LaneRef>& {
      return sidewalks[j][static_cast<std::size_t>(side)];
    };
    // A road end with no sidewalk at all (a slip road at an interchange's terminal, say) is
    // passed over: the corner runs across its mouth to the next road end round the junction.
    const auto walked = [&](std::size_t j) {
      return sidewalk(j, Side::Left) || sidewalk(j, Side::Right);
    };
    for (std::size_t j = 0; j < ends.size(); ++j) {
      std::size_t n = (j + 1) % ends.size();
      while (n != j && !walked(n)) n = (n + 1) % ends.size();
      if (n == j) continue;
      const RoadEnd& here = ends[j];
      const RoadEnd& next = ends[n];
      KORVANE_TRY(keep_going(builder));
      const std::optional<LaneRef>& from = sidewalk(j, facing_side(here));
      const std::optional<LaneRef>& to = sidewalk(n, opposite(facing_side(next)));
      if (!from || !to) continue;
      corners.push_back(ConnectionSpec{*from, *to, junction.id,
                                       ConnectionEnds{here.end, next.end}});
    }
  }
  builder.corner_connections = std::move(corners);
  return {};
}

}  // namespace korvane::core
