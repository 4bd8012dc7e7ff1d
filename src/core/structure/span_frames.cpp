/*
 * Samples a road along a stretch and measures where its lanes end on each side. The edge offsets
 * start from the lane offset and add up lane widths outwards, either over all lanes or only as far
 * as the last one that carries vehicles. sample_road_span joins these offsets to the road's
 * frames, and the small plan helpers at the end let other structure code compare one road's
 * samples with another's.
 */
#include "core/structure/span_frames.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/queries.hpp"
#include "core/map/road_frame.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::fail;

double lane_offset_at(const Road& road, double s) {
  const auto& pieces = road.lane_offset.pieces;
  KORVANE_ASSERT(!pieces.empty(), "every road has a lane-offset piece");
  const Poly3Piece* chosen = &pieces.front();
  for (const Poly3Piece& piece : pieces) {
    // No early exit: the last match wins, so pieces must stand in ascending order of station.
    if (piece.station <= s + kPointEpsilon) chosen = &piece;
  }
  // Before the first piece ds is 0, so the offset there is that piece's constant term.
  const double ds = std::max(s, pieces.front().station) - chosen->station;
  return chosen->a + chosen->b * ds + chosen->c * ds * ds + chosen->d * ds * ds * ds;
}

bool carries_vehicles(LaneType type) {
  return type == LaneType::Driving || type == LaneType::Shoulder || type == LaneType::Biking ||
         type == LaneType::Parking;
}

namespace {

// The running sums of lane widths outwards from the lane offset; with `carriageway` each side's
// result is the sum just after its last lane that carries vehicles.
std::optional<EdgeOffsets> edge_offsets(const Map& map, const RoadId& road, double s,
                                        bool carriageway) {
  const Road* found = map.roads.get(road);
  if (!found) return std::nullopt;
  std::optional<std::size_t> section;
  for (std::size_t i = 0; i < found->sections.size(); ++i) {
    if (found->sections[i].station <= s + kPointEpsilon) section = i;
  }
  if (!section) return std::nullopt;
  std::vector<const Lane*> lanes = section_lanes(map, road, *section);
  // Widths are summed from the inside out, and the carriageway result depends on which lanes came
  // before, so the order by ordinal matters.
  std::stable_sort(lanes.begin(), lanes.end(),
                   [](const Lane* a, const Lane* b) { return a->ordinal < b->ordinal; });
  const double offset = lane_offset_at(*found, s);
  EdgeOffsets running{offset, offset};
  EdgeOffsets result{offset, offset};
  for (const Lane* lane : lanes) {
    const double width = WidthProfile::width_at(lane->width, s);
    const bool counts = !carriageway || carries_vehicles(lane->lane_type);
    if (lane->side == Side::Left) {
      running.left += width;
      // With offset 0 and left lanes of 3.5 m driving, 1 m of a type without vehicles and 1.5 m
      // biking, the carriageway ends at 6 m: the lane in between counts once a vehicle lane
      // follows it.
      if (counts) result.left = running.left;
    } else {
      running.right -= width;
      if (counts) result.right = running.right;
    }
  }
  return result;
}

}  // namespace

std::optional<EdgeOffsets> road_edge_offsets_at(const Map& map, const RoadId& road, double s) {
  return edge_offsets(map, road, s, false);
}

std::optional<EdgeOffsets> carriageway_edge_offsets_at(const Map& map, const RoadId& road,
                                                       double s) {
  return edge_offsets(map, road, s, true);
}

support::Result<std::vector<SpanFrame>, RoadPlacementError> sample_road_span(
    const Map& map, const RoadSpan& span) {
  const Road* road = map.roads.get(span.road);
  if (!road) return fail(RoadPlacementError::road_not_on_map(span.road));
  const double sampling = map.metadata.sampling.max_segment_length;
  // NaN is tested first because std::max would return it.
  const double step = std::isnan(sampling) ? 0.5 : std::max(sampling, 0.5);
  const double length = span.to - span.from;
  // A stretch of 10.2 m at a step of 2 m gives n = 6, hence 7 frames 1.7 m apart; an empty stretch
  // still gives two.
  const std::uint64_t n = std::max<std::uint64_t>(to_count(std::ceil(length / step)), 1);
  if (n >= kMaxCurvePoints) {
    return fail(RoadPlacementError::from(GeometryError::too_many_points(plus_one(n))));
  }
  std::vector<SpanFrame> frames;
  frames.reserve(n + 1);
  const RoadFrameLocator along(*road, sampling);
  for (std::uint64_t i = 0; i <= n; ++i) {
    const double s = (static_cast<double>(i) * length) / static_cast<double>(n) + span.from;
    auto frame = along.frame_at(s);
    if (!frame) return fail(RoadPlacementError::from(frame.error()));
    // A station without a lane section gets edges of 0 instead of failing the whole stretch.
    const EdgeOffsets edges = road_edge_offsets_at(map, span.road, s).value_or(EdgeOffsets{});
    frames.push_back(SpanFrame{*frame, s, edges.left, edges.right});
  }
  return frames;
}

std::size_t nearest_frame(std::span<const SpanFrame> frames, const Point3& p) {
  KORVANE_ASSERT(!frames.empty(), "a nearest frame is sought among some frames");
  std::size_t best = 0;
  double best_distance = plan_distance(frames[0].frame.origin, p);
  for (std::size_t j = 1; j < frames.size(); ++j) {
    const double d = plan_distance(frames[j].frame.origin, p);
    // The strict comparison keeps the earliest frame on a tie.
    if (d < best_distance) {
      best = j;
      best_distance = d;
    }
  }
  return best;
}

Point3 edge_point(const Frame& frame, double offset) {
  return {frame.origin.x + frame.left.x * offset, frame.origin.y + frame.left.y * offset, 0};
}

double lateral_offset(const Frame& frame, const Point3& p) {
  const double dx = p.x - frame.origin.x;
  const double dy = p.y - frame.origin.y;
  // Dividing by the plan length gives metres even where the left vector is tilted or not of unit
  // length; the floor avoids a division by zero.
  const double l = std::max(std::hypot(frame.left.x, frame.left.y), 1e-9);
  return (dx * frame.left.x + dy * frame.left.y) / l;
}

}  // namespace korvane::core
