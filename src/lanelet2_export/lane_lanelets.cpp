#include "lanelet2_export/lane_lanelets.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/map/lane_lines.hpp"
#include "lanelet2_export/joined_ends.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"
#include "lanelet2_export/walkway_folds.hpp"
#include "support/fault.hpp"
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

// One piece of a cut sidewalk: its two bounds' point ids and its centre line, in road order.
struct Piece {
  std::vector<PrimitiveId> left;
  std::vector<PrimitiveId> right;
  std::vector<core::Point3> centre;
};

support::Result<std::vector<PrimitiveId>, Lanelet2Error> piece_points(
    Lanelet2Builder& builder, const lanelet2::OsmWay* way, const core::Polyline3& line,
    const LineCut& from, const LineCut& to) {
  std::vector<PrimitiveId> out;
  const auto samples = samples_between(from, to, line.points.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const LineCut& cut = i == 0 ? from : to;
    const bool at_cut = i == 0 || i + 1 == samples.size();
    PrimitiveId id = 0;
    if (samples[i]) {
      KORVANE_TRY_ASSIGN(id, sample_point(builder, way, line, *samples[i]));
    } else if (at_cut) {
      KORVANE_TRY_ASSIGN(id, shared_point(builder, cut.point));
    }
    if (out.empty() || out.back() != id) out.push_back(id);
  }
  return out;
}

std::vector<core::Point3> centre_points(const core::Polyline3& line, const LineCut& from,
                                        const LineCut& to) {
  std::vector<core::Point3> out;
  for (const auto& sample : samples_between(from, to, line.points.size())) {
    out.push_back(sample ? line.points[*sample] : (out.empty() ? from.point : to.point));
  }
  return out;
}

// A sidewalk's pieces, given in road order, as walkway lanelets in travel order, each bounded
// by its share of the sidewalk's boundaries (with their tags) and given its share of the
// centre line; the first is the lane's lanelet.
support::Result<void, Lanelet2Error> add_walkway_pieces(Lanelet2Builder& builder,
                                                        const core::Lane& lane,
                                                        const lanelet2::AttributeMap& attributes,
                                                        std::vector<Piece> pieces,
                                                        const LineString& left_edge,
                                                        const LineString& right_edge) {
  // A backward lane walks the pieces from the road's end, each side the other's turned round.
  if (lane.direction == core::Direction::Backward) {
    std::reverse(pieces.begin(), pieces.end());
    for (Piece& piece : pieces) {
      std::swap(piece.left, piece.right);
      std::reverse(piece.left.begin(), piece.left.end());
      std::reverse(piece.right.begin(), piece.right.end());
      std::reverse(piece.centre.begin(), piece.centre.end());
    }
  }
  std::vector<Lanelet> made;
  const bool backward = lane.direction == core::Direction::Backward;
  const lanelet2::AttributeMap left_tags = (backward ? right_edge : left_edge).attributes();
  const lanelet2::AttributeMap right_tags = (backward ? left_edge : right_edge).attributes();
  for (Piece& piece : pieces) {
    const PrimitiveId id = builder.take_id();
    LineString left = make_way(builder, std::move(piece.left), left_tags);
    LineString right = make_way(builder, std::move(piece.right), right_tags);
    const Lanelet lanelet = Lanelet::create(id, std::move(left), std::move(right), attributes);
    KORVANE_TRY_ASSIGN(LineString centre,
                       make_line_string(builder, core::Polyline3{std::move(piece.centre)},
                                        {{"type", "centerline"}}));
    lanelet.set_centerline(std::move(centre));
    builder.add(lanelet);
    made.push_back(lanelet);
  }
  if (made.empty()) return {};
  builder.lanelets_by_lane.insert_or_assign(lane.id, made.front());
  builder.walkway_pieces.insert_or_assign(lane.id, std::move(made));
  return {};
}

// A sidewalk cut where crosswalks land on it: one walkway lanelet per piece.
support::Result<void, Lanelet2Error> build_walkway_pieces(Lanelet2Builder& builder,
                                                          const core::Lane& lane,
                                                          const lanelet2::AttributeMap& attributes,
                                                          const std::vector<SidewalkCut>& cuts) {
  KORVANE_TRY_ASSIGN(const LineString left_edge, lane_bound(builder, lane, lane.left_edge));
  KORVANE_TRY_ASSIGN(const LineString right_edge, lane_bound(builder, lane, lane.right_edge));
  const LanePolylines& lines = builder.walkway_cuts.polylines.at(lane.id);
  const lanelet2::OsmWay* left_way = builder.way(left_edge.id());
  const lanelet2::OsmWay* right_way = builder.way(right_edge.id());

  std::vector<Piece> pieces;
  for (std::size_t k = 0; k <= cuts.size(); ++k) {
    const bool first = k == 0;
    const bool last = k == cuts.size();
    Piece piece;
    KORVANE_TRY_ASSIGN(piece.left,
                       piece_points(builder, left_way, lines.left,
                                    first ? first_cut(lines.left) : cuts[k - 1].left,
                                    last ? last_cut(lines.left) : cuts[k].left));
    KORVANE_TRY_ASSIGN(piece.right,
                       piece_points(builder, right_way, lines.right,
                                    first ? first_cut(lines.right) : cuts[k - 1].right,
                                    last ? last_cut(lines.right) : cuts[k].right));
    piece.centre = centre_points(lines.centre, first ? first_cut(lines.centre) : cuts[k - 1].centre,
                                 last ? last_cut(lines.centre) : cuts[k].centre);
    if (piece.left.size() < 2 || piece.right.size() < 2) continue;
    pieces.push_back(std::move(piece));
  }
  return add_walkway_pieces(builder, lane, attributes, std::move(pieces), left_edge, right_edge);
}

// A walkway whose boundaries fold back (walkway_folds.hpp): two lanelets through the point
// halfway along its centre line, from its ends' points on its boundaries.
support::Result<void, Lanelet2Error> build_folded_walkway(Lanelet2Builder& builder,
                                                          const core::Lane& lane,
                                                          const lanelet2::AttributeMap& attributes,
                                                          const core::Point3& hub, double step) {
  KORVANE_TRY_ASSIGN(const LineString left_edge, lane_bound(builder, lane, lane.left_edge));
  KORVANE_TRY_ASSIGN(const LineString right_edge, lane_bound(builder, lane, lane.right_edge));
  const lanelet2::OsmWay* left_way = builder.way(left_edge.id());
  const lanelet2::OsmWay* right_way = builder.way(right_edge.id());
  KORVANE_TRY_ASSIGN(const core::Polyline3 centre, core::Curve::to_polyline(lane.centerline, step));
  KORVANE_ASSERT(left_way != nullptr && right_way != nullptr && !left_way->node_refs.empty() &&
                     !right_way->node_refs.empty(),
                 "a lane's boundaries are line strings of the export, with points");
  KORVANE_TRY_ASSIGN(const PrimitiveId middle, shared_point(builder, hub));
  std::vector<Piece> pieces(2);
  pieces[0] = Piece{{left_way->node_refs.front(), middle},
                    {right_way->node_refs.front(), middle},
                    {centre.points.front(), hub}};
  pieces[1] = Piece{{middle, left_way->node_refs.back()},
                    {middle, right_way->node_refs.back()},
                    {hub, centre.points.back()}};
  return add_walkway_pieces(builder, lane, attributes, std::move(pieces), left_edge, right_edge);
}

// The centre line's ends where the lane's bounds end, where the export moves those to the points
// its sides are joined at (JointPoints::placed): halfway between the two, the samples between
// within reach of a moved end left out.
void centre_on_placed_ends(const JointPoints& joints, const core::LaneLines& lines,
                           core::Polyline3& centre) {
  if (centre.points.size() < 2 || !joints.any_placed()) return;
  struct Side {
    core::Point3 position;
    std::optional<std::size_t> group;
  };
  const auto side = [&](const core::Curve& curve, bool start) {
    const core::Point3 p = start ? core::Curve::start(curve) : core::Curve::end(curve);
    return Side{p, joints.group_at(p)};
  };
  const auto placed = [&](const Side& s) {
    return s.group ? joints.placed(*s.group) : std::nullopt;
  };
  const std::array<Side, 2> starts{side(lines.left, true), side(lines.right, true)};
  const std::array<Side, 2> ends{side(lines.left, false), side(lines.right, false)};
  // Where the centre line's end goes, when the bounds' ends move.
  const auto target = [&](const std::array<Side, 2>& sides) -> std::optional<core::Point3> {
    const std::optional<core::Point3> left = placed(sides[0]);
    const std::optional<core::Point3> right = placed(sides[1]);
    if (!left && !right) return std::nullopt;
    return (left.value_or(sides[0].position) + right.value_or(sides[1].position)) * 0.5;
  };
  const std::optional<core::Point3> first = target(starts);
  const std::optional<core::Point3> last = target(ends);
  if (!first && !last) return;
  const double first_reach = first ? end_reach(first, centre.points.front()) : -1;
  const double last_reach = last ? end_reach(last, centre.points.back()) : -1;
  std::vector<core::Point3> kept;
  for (std::size_t i = 0; i < centre.points.size(); ++i) {
    if (!within_end_reach(centre.points, i, first_reach, last_reach)) {
      kept.push_back(centre.points[i]);
    }
  }
  kept.front() = first.value_or(kept.front());
  kept.back() = last.value_or(kept.back());
  centre.points = std::move(kept);
}

// Whether the lane has no length Lanelet2 could take the right way round: each of its
// boundaries, as written, is one point (JointPoints writes a lane so where Lanelet2 could not
// take it the right way round, and a sliver of a section is so), or it is short (short_lane)
// and one of them is (a lane not joined at the end of its side of no length: joined there,
// JointPoints writes its other side as one point too). It has no lanelet, which would follow
// itself with no length, and the lanes joined at its ends, whose ends are those points, meet
// across it.
support::Result<bool, Lanelet2Error> written_as_points(const Lanelet2Builder& builder,
                                                       const core::Lane& lane) {
  int points = 0;
  for (const auto& [edge, side] : {std::pair{lane.left_edge, &lane.left_boundary},
                                   std::pair{lane.right_edge, &lane.right_boundary}}) {
    KORVANE_TRY_ASSIGN(const LineString bound, lane_bound(builder, lane, edge));
    const lanelet2::OsmWay* way = builder.way(bound.id());
    const bool one_point =
        core::Curve::length(*side) <= kOnEnd ||
        (way != nullptr && !way->node_refs.empty() &&
         std::all_of(way->node_refs.begin(), way->node_refs.end(),
                     [&](PrimitiveId id) { return id == way->node_refs.front(); }));
    if (one_point) ++points;
  }
  return points == 2 || (points == 1 && short_lane(lane));
}

}  // namespace

support::Result<PrimitiveId, Lanelet2Error> sample_point(Lanelet2Builder& builder,
                                                         const lanelet2::OsmWay* way,
                                                         const core::Polyline3& line,
                                                         std::size_t sample) {
  if (way != nullptr && way->node_refs.size() == line.points.size()) {
    return way->node_refs[sample];
  }
  if (sample == 0 || sample + 1 == line.points.size()) return end_point(builder, line.points[sample]);
  return shared_point(builder, line.points[sample]);
}

support::Result<PrimitiveId, Lanelet2Error> cut_point(Lanelet2Builder& builder,
                                                      const lanelet2::OsmWay* way,
                                                      const core::Polyline3& line,
                                                      const LineCut& cut) {
  if (cut.sample) return sample_point(builder, way, line, *cut.sample);
  return shared_point(builder, cut.point);
}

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
  KORVANE_TRY_ASSIGN(builder.walkway_cuts, find_walkway_cuts(builder.map, step));
  for (const core::Lane& lane : builder.map.lanes) {
    KORVANE_TRY(builder.stop_if_asked());
    const core::Road* road = builder.map.roads.get(lane.road);
    std::optional<lanelet2::AttributeMap> attributes = lane_lanelet_attributes(lane, road);
    if (!attributes) continue;
    KORVANE_TRY_ASSIGN(const bool no_length, written_as_points(builder, lane));
    if (no_length) {
      builder.left_out.insert(lane.id);
      continue;
    }
    if (const auto cuts = builder.walkway_cuts.by_lane.find(lane.id);
        cuts != builder.walkway_cuts.by_lane.end()) {
      KORVANE_TRY(build_walkway_pieces(builder, lane, *attributes, cuts->second));
      continue;
    }
    KORVANE_TRY_ASSIGN(const std::optional<WalkwayFold> fold, walkway_fold(lane, step));
    if (fold && fold->hub) {
      KORVANE_TRY(build_folded_walkway(builder, lane, *attributes, *fold->hub, step));
      continue;
    }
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
    KORVANE_TRY_ASSIGN(core::Polyline3 centre_samples, core::Curve::to_polyline(lines.centre, step));
    centre_on_placed_ends(builder.joints, lines, centre_samples);
    KORVANE_TRY_ASSIGN(LineString centre,
                       make_line_string(builder, centre_samples, {{"type", "centerline"}}));
    lanelet.set_centerline(std::move(centre));
    builder.add(lanelet);
    builder.lanelets_by_lane.insert_or_assign(lane.id, lanelet);
  }
  return {};
}

}  // namespace korvane::lanelet2_export
