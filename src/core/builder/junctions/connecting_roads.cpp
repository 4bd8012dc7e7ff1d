// A movement through a junction: a one-lane road on a cubic Bezier from one lane end to
// another, tapering from the first lane's width to the second's, with end frames and edge
// heights taken from the two lanes.
#include "core/builder/junctions/connecting_roads.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/builder/junctions/connect_through_junction.hpp"
#include "core/builder/junctions/connecting_curve.hpp"
#include "core/builder/layout/frame_vectors.hpp"
#include "core/builder/layout/lane_connections.hpp"
#include "core/builder/layout/road_layout.hpp"
#include "core/geometry/curve_locator.hpp"
#include "core/geometry/frames.hpp"
#include "core/ids/names.hpp"
#include "core/keywords/road_words.hpp"
#include "core/map/queries.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

using support::fail;

// How far past a road end the pavement lookup reaches, so a stretch starting there counts.
constexpr double kPavementNudge = 1e-9;

// Lane ends this close or closer meet at one point: a connecting lane between them would be
// shorter than its own points can be told apart.
constexpr double kEndsMeet = 1e-6;

std::string connection_part(const LaneId& lane) {
  std::string part(strip_prefix(lane.text(), "lane/"));
  for (char& c : part) {
    if (c == '/') c = '_';
  }
  return part;
}

// A lane end's point and the unit plan direction pointing out of the lane into the junction.
struct LaneEndPoint {
  Point3 point;
  Point3 direction;
};

double end_station(const Lane& lane, End end) {
  return end == End::Start ? lane.station_range.first : lane.station_range.second;
}

EditResult<double> end_width(const Lane& lane, End end) {
  const double width = WidthProfile::width_at(lane.width, end_station(lane, end));
  if (!(width > 0) || !std::isfinite(width)) {
    return fail(MapEditError::from(ValueRangeError::non_positive_width(width)));
  }
  return width;
}

// The lane's (left, right) edge heights at the end, read in the connecting road's direction
// (swapped when `swap`) and less their mean.
EdgeHeights centred_heights(const Lane& lane, End end, bool swap) {
  EdgeHeights h = edge_heights(lane, end_station(lane, end));
  if (swap) std::swap(h.left, h.right);
  const double mean = (h.left + h.right) / 2;
  return EdgeHeights{h.left - mean, h.right - mean};
}

std::size_t end_sample(const RoadFrames& frames, End end) {
  KORVANE_ASSERT(!frames.empty(), "every road has geometry by now");
  return end == End::Start ? 0 : frames.size() - 1;
}

// Where a connecting road meets the lane at end a of its road: that road's end sample, and
// the sign that turns the road's direction into the connecting road's (+1 when the
// connecting road runs on the way the road runs, leaving it at its end or entering it at its
// start).
struct EndOfRoad {
  const RoadFrames* frames;
  std::size_t sample;
  double sign;
};

EndOfRoad leaving(const MapBuilder& builder, const Lane& a, End a_end) {
  const RoadFrames& frames = road_frames(builder, a.road);
  return {&frames, end_sample(frames, a_end), a_end == End::End ? 1.0 : -1.0};
}

EndOfRoad entering(const MapBuilder& builder, const Lane& b, End b_end) {
  const RoadFrames& frames = road_frames(builder, b.road);
  return {&frames, end_sample(frames, b_end), b_end == End::Start ? 1.0 : -1.0};
}

// The lane's end point, and the plan direction out of the lane there: square to the left
// vector its road's end sample lays the lane's boundaries along, so that the connecting
// road's own frame at that end (square to its Bezier's tangent) lies across the lane as the
// lane's boundaries do. The lane's centre line is no guide to it: a chord of its polyline
// turns from the road's tangent on a bend, and a tapering lane's line runs aslant.
// `outward` is +1 when the direction out of the lane is the way its road runs there.
EditResult<LaneEndPoint> lane_end_point(const Lane& lane, End end, const EndOfRoad& road,
                                        double outward) {
  const Point3& left = road.frames->left[road.sample];
  const Point3 out = Point3{left.y, -left.x, 0} * outward;
  const double plan = std::hypot(out.x, out.y);
  if (!(plan >= kDirectionEpsilon) || !std::isfinite(plan)) {
    return fail(MapEditError::from(GeometryError::zero_length_vector()));
  }
  const Point3 point = end == End::End ? Curve::end(lane.centerline) : Curve::start(lane.centerline);
  return LaneEndPoint{point, Point3{out.x / plan, out.y / plan, 0}};
}

// The banking of a connecting road of plan length L: from the roll of the road it leaves to
// the roll of the road it enters, each seen in the connecting road's direction, linear
// between; the single zero piece between unbanked roads.
Poly3Profile connecting_banking(const EndOfRoad& from, const EndOfRoad& to, double length) {
  const double start = from.sign * from.frames->roll[from.sample];
  const double end = to.sign * to.frames->roll[to.sample];
  if (start == 0 && end == 0) return Poly3Profile::zero();
  const double slope = length > 0 ? (end - start) / length : 0.0;
  auto made = Poly3Profile::make({Poly3Piece{0, start, slope, 0, 0}});
  if (!made) return Poly3Profile::zero();
  return std::move(made).value();
}

// The Bezier's frames, rolled by its banking, with their end left and up vectors taken from
// the two lanes' roads as they are there, banked already: the end samples are not rolled
// again.
EditResult<RoadFrames> connecting_frames(std::vector<CurveSample> samples,
                                         const Poly3Profile& banking, const EndOfRoad& from,
                                         const EndOfRoad& to) {
  KORVANE_TRY_ASSIGN(auto sampled, road_frames_of(std::move(samples), banking));
  RoadFrames frames = std::move(sampled);
  KORVANE_ASSERT(!frames.empty(), "a curve always samples at least its two ends");
  frames.left.front() = rolled_left_at(*from.frames, from.sample) * from.sign;
  frames.left.back() = rolled_left_at(*to.frames, to.sample) * to.sign;
  frames.roll.front() = 0;
  frames.roll.back() = 0;
  KORVANE_TRY_ASSIGN(auto up_a, up_at(*from.frames, from.sample));
  KORVANE_TRY_ASSIGN(auto up_b, up_at(*to.frames, to.sample));
  frames.up.front() = up_a;
  frames.up.back() = up_b;
  return frames;
}

// The frames' first and last samples, each list of exactly two entries.
RoadFrames end_samples(const RoadFrames& frames) {
  KORVANE_ASSERT(!frames.empty(), "a curve always samples at least its two ends");
  const std::size_t last = frames.size() - 1;
  return RoadFrames{{frames.samples[0], frames.samples[last]},
                    {frames.left[0], frames.left[last]},
                    {frames.roll[0], frames.roll[last]},
                    {frames.up[0], frames.up[last]}};
}

// The refusal of a movement whose connecting lane cannot run forward from end to end.
MapEditError folds_back(const JunctionId& junction, const Lane& a, End a_end, const Lane& b,
                        End b_end, const ConnectingEnds& ends) {
  return MapEditError::cannot_connect(
      a.road.text(), b.road.text(),
      support::format(
          "through {}, no lane {:.2} m wide runs forward from {} at the {} of {} into {} at the "
          "{} of {}, as their ends are {:.3} m apart and the turn between them is too tight for "
          "its width; give the junction more room between the two road ends, or turn them to "
          "face each other",
          junction, std::max(ends.from_width, ends.to_width), a.id, end_word(a_end), a.road, b.id,
          end_word(b_end), b.road, distance(ends.from, ends.to)));
}

// The refusal of a movement whose lane ends meet at one point in plan: no connecting lane has
// room there, whichever way the lanes run. Ends that meet in height too may be joined without
// a junction instead.
MapEditError meets_at_one_point(const JunctionId& junction, const Lane& a, End a_end,
                                const Lane& b, End b_end, const Point3& from, const Point3& to) {
  return MapEditError::cannot_connect(
      a.road.text(), b.road.text(),
      support::format(
          "through {}, no lane runs from {} at the {} of {} into {} at the {} of {}, as their "
          "ends meet at one point in plan, which leaves it no length; give the junction room "
          "between the two road ends{}",
          junction, a.id, end_word(a_end), a.road, b.id, end_word(b_end), b.road,
          distance(from, to) <= kEndsMeet ? ", or join the roads without a junction" : ""));
}

std::optional<double> speed_of(const std::optional<SpeedLimit>& limit) {
  if (!limit) return std::nullopt;
  return limit->value;
}

}  // namespace

RoadId connecting_road_id(const JunctionId& junction, const LaneId& from, const LaneId& to) {
  std::string name(strip_prefix(junction.text(), "junction/"));
  name += '/';
  name += connection_part(from);
  name += '_';
  name += connection_part(to);
  return RoadId::named(name);
}

std::optional<Pavement> pavement_at_end(const Road& road, End end) {
  const auto& spans = road.pavement.spans;
  if (spans.empty()) return std::nullopt;
  const double x = end == End::Start ? kPavementNudge
                                     : Curve::length(road.reference_line) + kPavementNudge;
  const std::pair<double, Pavement>* in_force = nullptr;
  for (const auto& span : spans) {
    if (span.first <= x) in_force = &span;
  }
  return in_force ? in_force->second : spans.front().second;
}

EditResult<ConnectingRoad> lay_out_connecting_road(const MapBuilder& builder,
                                                   const JunctionId& junction, const RoadId& id,
                                                   const Lane& a, End a_end, const Lane& b,
                                                   End b_end) {
  const double step = builder.map.metadata.sampling.max_segment_length;
  const bool right_hand = builder.map.metadata.handedness == Handedness::RightHand;

  const EndOfRoad from_road = leaving(builder, a, a_end);
  const EndOfRoad to_road = entering(builder, b, b_end);
  // Both ends with their directions pointing out of their lanes, into the junction: along
  // the road leaving it, against the road entering it.
  KORVANE_TRY_ASSIGN(auto from, lane_end_point(a, a_end, from_road, from_road.sign));
  KORVANE_TRY_ASSIGN(auto to, lane_end_point(b, b_end, to_road, -to_road.sign));
  if (plan_distance(from.point, to.point) <= kEndsMeet) {
    return fail(meets_at_one_point(junction, a, a_end, b, b_end, from.point, to.point));
  }
  KORVANE_TRY_ASSIGN(auto w_a, end_width(a, a_end));
  KORVANE_TRY_ASSIGN(auto w_b, end_width(b, b_end));
  const ConnectingEnds ends{from.point, from.direction, w_a,
                            to.point,   to.direction,   w_b,
                            a.lane_type == LaneType::Sidewalk};
  KORVANE_TRY_ASSIGN(auto bezier, connecting_bezier(ends, step));
  if (!bezier) return fail(folds_back(junction, a, a_end, b, b_end, ends));
  const Curve line{std::move(*bezier)};

  // The Bezier is sampled once: its last station is its length, added up segment by segment
  // as Curve::length adds it, while the stations ascend (no sort has moved that sample).
  KORVANE_TRY_ASSIGN(auto samples, Curve::sample_with_stations(line, step, {}));
  const double length =
      stations_ascend(samples) ? samples.back().station : Curve::length(line);
  const Poly3Profile banking = connecting_banking(from_road, to_road, length);
  KORVANE_TRY_ASSIGN(auto frames,
                     connecting_frames(std::move(samples), banking, from_road, to_road));

  KORVANE_TRY_ASSIGN(auto widths, WidthProfile::tapered(0, length, w_a, w_b, Taper::Linear));

  const EdgeHeights h_a = centred_heights(a, a_end, a_end == End::Start);
  const EdgeHeights h_b = centred_heights(b, b_end, b_end == End::End);
  const auto inner = [&](const EdgeHeights& h) { return right_hand ? h.left : h.right; };
  const auto outer = [&](const EdgeHeights& h) { return right_hand ? h.right : h.left; };
  LaneHeight heights{{HeightKnot{0, inner(h_a), outer(h_a)},
                      HeightKnot{length, inner(h_b), outer(h_b)}}};
  for (const HeightKnot& knot : heights.knots) {
    if (!std::isfinite(knot.inner) || !std::isfinite(knot.outer)) {
      return fail(MapEditError::from(GeometryError::non_finite_coordinate()));
    }
  }

  // Half the width, to the left in right-hand traffic: the lane is centred on the Bezier.
  Poly3Profile lane_offset = WidthProfile::poly3_pieces(widths, 0);
  const double scale = right_hand ? 0.5 : -0.5;
  for (Poly3Piece& piece : lane_offset.pieces) {
    piece.a *= scale;
    piece.b *= scale;
    piece.c *= scale;
    piece.d *= scale;
  }

  const Road* a_road = builder.map.roads.get(a.road);
  KORVANE_ASSERT(a_road != nullptr, "a connected lane's road is on the map");

  LaneSpec lane_spec;
  lane_spec.speed_limit = speed_of(a.speed_limit);
  lane_spec.width = std::move(widths);
  lane_spec.height = std::move(heights);
  lane_spec.left_marking = BoundaryMarking{LineStyle::None, a.left_marking.color};
  lane_spec.right_marking = BoundaryMarking{LineStyle::None, a.right_marking.color};
  lane_spec.direction = Direction::Forward;
  lane_spec.side = right_hand ? Side::Right : Side::Left;
  lane_spec.lane_type = a.lane_type;

  RoadSpec road_spec;
  road_spec.speed_limit = speed_of(a.speed_limit);
  road_spec.reference_line = line;
  road_spec.cross_sections = {SectionSpec{{std::move(lane_spec)}, 0}};
  road_spec.superelevation = banking.pieces;
  if (auto pavement = pavement_at_end(*a_road, a_end)) {
    road_spec.pavement.spans.emplace_back(0, *pavement);
  }
  road_spec.road_type = a_road->road_type;
  road_spec.form = a_road->form;

  RoadLink links;
  links.predecessor = RoadEndpoint{a.road, a_end};
  links.successor = RoadEndpoint{b.road, b_end};

  KORVANE_TRY_ASSIGN(auto built,
                     lay_out_road(builder, id, road_spec, lane_offset, junction, links, length,
                                  frames));
  // Laid out on its frames: from here on only their end samples are read (by a movement
  // leaving or entering it), so the builder keeps those alone.
  return ConnectingRoad{id, std::move(built), end_samples(frames)};
}

EditResult<void> enter_connecting_road(MapBuilder& builder, const JunctionId& junction,
                                       const LaneEndpoint& from, const LaneEndpoint& to,
                                       ConnectingRoad road, ConnectingRoadUse use) {
  const RoadId& id = road.id;
  BuiltRoad& built = road.built;
  if (use.layouts) builder.section_layouts.insert_or_assign(id, std::move(built.layouts));
  if (use.frames) builder.frames.insert_or_assign(id, std::move(road.end_frames));
  KORVANE_ASSERT(!built.lanes.empty(), "a laid-out connecting road has at least one lane");
  const LaneId connecting_lane = built.lanes.front().id;
  KORVANE_TRY(insert_road(builder.map, std::move(built.road), std::move(built.lanes)));

  Junction* entered = builder.map.junctions.get_mut(junction);
  if (!entered) return fail(MapEditError::no_such_junction(junction.text()));
  entered->connecting_roads.push_back(id);

  KORVANE_TRY(add_lane_connection(builder, junction, from, {connecting_lane, End::Start}));
  KORVANE_TRY(add_lane_connection(builder, junction, {connecting_lane, End::End}, to));
  return {};
}

}  // namespace korvane::core
