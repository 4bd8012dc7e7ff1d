/*
 * Builds the barrier objects along the edges of the decks a bridge carries. For each span,
 * parapets first asks structure_edge_line which sides face another carried road, then samples the
 * span and lays a band from the edge outwards on each remaining side. The band is tied to the
 * outer lane of each road section the span crosses. An error in any span ends the whole call, so
 * the caller gets the full list or none of it.
 */
#include "core/structure/parapets.hpp"

#include <cmath>
#include <string>

#include "core/geometry/frames.hpp"
#include "core/ids/names.hpp"
#include "core/map/queries.hpp"
#include "core/map/road_frame.hpp"
#include "core/structure/span_frames.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;

namespace {

constexpr double kParapetHeight = 1.1;
constexpr double kNeighbourReach = 15.0;

// The line's points as a polyline: NonFiniteCoordinate for a point that is not finite, points
// within 1e−9 m of the last one kept dropped, TooFewPoints with fewer than two kept.
support::Result<Curve, GeometryError> band_line(const std::vector<Point3>& points) {
  Polyline3 line;
  line.points.reserve(points.size());
  for (const Point3& p : points) {
    if (!is_finite(p)) return fail(GeometryError::non_finite_coordinate());
    // Measuring from the last point kept, not the last one read, stops a run of tiny steps from
    // vanishing: points at 0, 0.6e-9 and 1.2e-9 keep the first and third.
    if (!line.points.empty() && distance(line.points.back(), p) < kPointEpsilon) continue;
    line.points.push_back(p);
  }
  if (line.points.size() < 2) return fail(GeometryError::too_few_points(line.points.size()));
  return Curve{std::move(line)};
}

// The sections a stretch crosses, as an inclusive range; none when it crosses none.
std::optional<std::pair<std::uint64_t, std::uint64_t>> crossed_sections(const Road& road,
                                                                         const RoadSpan& span) {
  const auto& sections = road.sections;
  std::uint64_t first = 0;
  std::optional<std::uint64_t> last;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].station <= span.from + kPointEpsilon) first = i;
    // A section starting right at the end of the span is not crossed. With sections at 0, 50 and
    // 100, a span from 60 to 100 gives first = 1 and last = 1.
    if (sections[i].station <= span.to - 1e-6 + kPointEpsilon) last = i;
  }
  // When no section starts early enough the last one is taken; a road without sections yields the
  // range 0 to 0.
  if (!last) last = sections.empty() ? 0 : sections.size() - 1;
  // Happens for a span of almost no length at a section start: from = to = 50 with sections at 0
  // and 50 gives first = 1 and last = 0. Its parapets then list no lanes.
  if (first > *last) return std::nullopt;
  return std::pair{first, *last};
}

// Keeps object names apart when a road is carried by several spans: roads A, B, A give "/0",
// nothing and "/1". Without it both spans of A would produce the same names.
std::string repeat_suffix(std::span<const RoadSpan> spans, std::size_t e) {
  std::size_t earlier = 0;
  std::size_t total = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].road.text() != spans[e].road.text()) continue;
    ++total;
    if (i < e) ++earlier;
  }
  return total > 1 ? support::format("/{}", earlier) : std::string();
}

}  // namespace

std::optional<LaneId> outer_lane_edge(const Map& map, const RoadId& road, Side side,
                                      std::uint64_t section) {
  const std::vector<const Lane*> lanes = section_lanes(map, road, section);
  const Lane* outer = nullptr;
  for (const Lane* lane : lanes) {
    if (lane->side == side && (!outer || lane->ordinal >= outer->ordinal)) outer = lane;
  }
  if (!outer) {
    // A road with lanes on the right only still gets a lane for its left parapet: of ordinals 1, 2
    // and 3 there, the lane with ordinal 1.
    for (const Lane* lane : lanes) {
      if (lane->side != side && (!outer || lane->ordinal < outer->ordinal)) outer = lane;
    }
  }
  if (!outer) return std::nullopt;
  return outer->id;
}

support::Result<EdgeNeighbours, RoadPlacementError> structure_edge_line(
    const Map& map, std::span<const RoadSpan> spans, std::size_t e) {
  if (e >= spans.size()) {
    return fail(RoadPlacementError::invalid_parameter(
        support::format("there is no span {} among {}", e, spans.size())));
  }
  EdgeNeighbours flags;
  const RoadSpan& span = spans[e];
  const Road* road = map.roads.get(span.road);
  if (!road) return flags;
  const double m = (span.from + span.to) / 2;
  auto frame = road_frame_at(*road, m, map.metadata.sampling.max_segment_length);
  if (!frame) return flags;
  const auto edges = road_edge_offsets_at(map, span.road, m);
  if (!edges) return flags;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (i == e || spans[i].road.text() == span.road.text()) continue;
    auto others = sample_road_span(map, spans[i]);
    // Passing over the span hides no error from parapets, which samples each span itself and fails
    // on this one.
    if (!others) continue;
    const SpanFrame& near = (*others)[nearest_frame(*others, frame->origin)];
    for (const double offset : {near.left_edge, near.right_edge}) {
      const double v = lateral_offset(*frame, edge_point(near.frame, offset));
      // With edges at 6 and -6 and another road's edges at -8 and -16, beyond_right is -2 and -10,
      // so right is set. The slack of 1e-6 lets decks that share an edge count as neighbours.
      const double beyond_left = v - edges->left;
      const double beyond_right = v - edges->right;
      if (-1e-6 < beyond_left && beyond_left <= kNeighbourReach) flags.left = true;
      if (-kNeighbourReach <= beyond_right && beyond_right < 1e-6) flags.right = true;
    }
  }
  return flags;
}

support::Result<std::vector<MapObject>, RoadPlacementError> parapets(
    const Map& map, const StructureId& structure, double curb, std::span<const RoadSpan> spans) {
  std::vector<MapObject> objects;
  const std::string_view structure_name = strip_prefix(structure.text(), "structure/");
  for (std::size_t e = 0; e < spans.size(); ++e) {
    const RoadSpan& span = spans[e];
    KORVANE_TRY_ASSIGN(const EdgeNeighbours flags, structure_edge_line(map, spans, e));
    auto frames = sample_road_span(map, span);
    if (!frames) return fail(frames.error());
    const Road* road = map.roads.get(span.road);
    if (!road) return fail(RoadPlacementError::road_not_on_map(span.road));
    const auto sections = crossed_sections(*road, span);
    const std::string suffix = repeat_suffix(spans, e);
    for (const Side side : {Side::Left, Side::Right}) {
      if (side == Side::Left ? flags.left : flags.right) continue;
      std::vector<Point3> inner;
      std::vector<Point3> outer;
      inner.reserve(frames->size());
      outer.reserve(frames->size());
      for (const SpanFrame& f : *frames) {
        const double edge = side == Side::Left ? f.left_edge : f.right_edge;
        // Left is the positive direction, so outwards means adding on the left and subtracting on
        // the right: edges 5 and -5 with a curb of 0.5 give 5.5 and -5.5.
        const double beyond = side == Side::Left ? edge + curb : edge - curb;
        inner.push_back(f.frame.origin + f.frame.left * edge);
        outer.push_back(f.frame.origin + f.frame.left * beyond);
      }
      std::vector<LaneId> lanes;
      if (sections) {
        for (std::uint64_t k = sections->first; k <= sections->second; ++k) {
          // Adds at most one lane per crossed section, in order along the road; a section without
          // lanes adds nothing.
          if (auto lane = outer_lane_edge(map, span.road, side, k)) lanes.push_back(*lane);
        }
      }
      const bool left = side == Side::Left;
      // The band's left line must be the one further left along the road: the outer line on the
      // left side (5.5 against 5), the inner one on the right side (-5 against -5.5).
      auto band_left = band_line(left ? outer : inner);
      if (!band_left) return fail(RoadPlacementError::from(band_left.error()));
      auto band_right = band_line(left ? inner : outer);
      if (!band_right) return fail(RoadPlacementError::from(band_right.error()));
      std::string name = "parapet/";
      name += structure_name;
      name += '/';
      name += strip_prefix(span.road.text(), "road/");
      name += suffix;
      name += left ? "/left" : "/right";
      objects.push_back(MapObject{
          ObjectId::named(name),
          BarrierObject{"parapet", kParapetHeight, structure},
          BandGeometry{std::move(*band_left), std::move(*band_right)},
          std::move(lanes),
      });
    }
  }
  return objects;
}

}  // namespace korvane::core
