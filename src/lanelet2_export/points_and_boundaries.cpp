#include "lanelet2_export/points_and_boundaries.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/map/junction.hpp"
#include "core/map/queries.hpp"
#include "lanelet2_export/boundary_loops.hpp"
#include "lanelet2_export/bound_middles.hpp"
#include "lanelet2_export/held_bounds.hpp"
#include "lanelet2_export/written_lane_types.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/saturating_cast.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

namespace {

constexpr double kMicrometresPerMetre = 1e6;
constexpr double kCoincident = 1e-6;  // metres between samples of one boundary
// The shortest step in plan between two points of a boundary written. A shorter one (a width
// record that starts a micrometre off where the one before ends, a reference line's pieces a
// micrometre apart) holds no shape, and its way as written, in a file whose coordinates hold a
// micrometre, may point anywhere, across the lane or back: lanelet2's reader, telling which way
// a bound runs from the side of it the other bound's middle point lies on, may judge that side
// on such a step and take the bound the wrong way round.
constexpr double kLeastStep = 0.001;  // metres

std::int64_t micrometres(double metres) {
  return support::saturating_cast<std::int64_t>(std::round(metres * kMicrometresPerMetre));
}

double step_of(const Lanelet2Builder& builder) {
  return builder.map.metadata.sampling.max_segment_length;
}

// A boundary curve with its samples, taken once when first needed.
struct SampledCurve {
  const core::Curve* curve = nullptr;
  std::optional<core::Polyline3> samples;

  support::Result<const core::Polyline3*, Lanelet2Error> polyline(double step) {
    if (!samples) {
      KORVANE_TRY_ASSIGN(samples, core::Curve::to_polyline(*curve, step));
    }
    return &*samples;
  }
};

struct SectionEdge {
  SampledCurve curve;
  std::int32_t edge = 0;
  core::BoundaryMarking marking;
  bool vehicles = false;  // whether it bounds a lane vehicles or bicycles drive
};

struct OwnBoundary {
  core::LaneId lane;
  SampledCurve curve;
  std::int32_t edge = 0;
  core::BoundaryMarking marking;
  bool vehicles = false;
};

bool coincide(const core::Polyline3& a, const core::Polyline3& b) {
  if (a.points.size() != b.points.size()) return false;
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    if (!(core::distance(a.points[i], b.points[i]) <= kCoincident)) return false;
  }
  return true;
}

double plan_length(const core::Polyline3& line) {
  double out = 0;
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    out += core::plan_distance(line.points[i - 1], line.points[i]);
  }
  return out;
}

// What a line string through a boundary's samples makes of its ends: the groups of joined ends
// they lie in, how far about each its samples give way to the joined point (nothing: no
// reach), and whether the boundary is written as one point (JointPoints).
struct LineEnds {
  std::optional<std::size_t> first_group;
  std::optional<std::size_t> last_group;
  double first_reach = -1;
  double last_reach = -1;
  bool one_point = false;

  // Whether the line string keeps sample i of the samples.
  bool keeps(const std::vector<core::Point3>& samples, std::size_t i) const {
    return !(one_point && i > 0 && i + 1 < samples.size()) &&
           !within_end_reach(samples, i, first_reach, last_reach);
  }
};

LineEnds line_ends(const Lanelet2Builder& builder, const core::Polyline3& polyline) {
  LineEnds out;
  const std::vector<core::Point3>& samples = polyline.points;
  out.first_group = builder.joints.group_at(samples.front());
  out.last_group = builder.joints.group_at(samples.back());
  if (out.first_group) {
    out.first_reach = end_reach(builder.joints.placed(*out.first_group), samples.front());
  }
  if (out.last_group) {
    out.last_reach = end_reach(builder.joints.placed(*out.last_group), samples.back());
  }
  out.one_point = out.first_group && out.first_group == out.last_group &&
                  builder.joints.one_point(out.first_group, out.last_group, plan_length(polyline));
  return out;
}

// A line string through shared points of the polyline; a lane boundary's two ends at their
// joined points where the map joins them to other lanes' ends, and the samples between as
// LineEnds keeps them, but for those nearer than kLeastStep in plan to the point before them or
// to the boundary's end. Where its points lie goes to `positions`, when one is given.
support::Result<LineString, Lanelet2Error> line_string_through(
    Lanelet2Builder& builder, const core::Polyline3& polyline, lanelet2::AttributeMap attributes,
    bool boundary, std::vector<core::Point3>* positions = nullptr) {
  // The index's slots of every sample asked for at once, so their reads overlap.
  for (const core::Point3& p : polyline.points) builder.points_by_position.prefetch(position_key(p));
  std::vector<PrimitiveId> points;
  points.reserve(polyline.points.size());
  const std::vector<core::Point3>& samples = polyline.points;
  const std::size_t last = samples.size() - 1;
  const LineEnds ends = boundary ? line_ends(builder, polyline) : LineEnds{};
  core::Point3 before = samples.front();  // where the point before lies
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (!ends.keeps(samples, i)) continue;
    if (boundary && i > 0 && i < last &&
        (core::plan_distance(before, samples[i]) < kLeastStep ||
         core::plan_distance(samples[i], samples[last]) < kLeastStep)) {
      continue;
    }
    const std::optional<std::size_t> group =
        i == 0 ? ends.first_group : i == last ? ends.last_group : std::nullopt;
    if (group) {
      KORVANE_TRY_ASSIGN(const Lanelet2Builder::JointPoint made,
                         joint_point(builder, samples[i], *group));
      points.push_back(made.id);
      if (positions) positions->push_back(made.position);
      before = made.position;
      continue;
    }
    KORVANE_TRY_ASSIGN(const PrimitiveId point, shared_point(builder, samples[i]));
    points.push_back(point);
    if (positions) positions->push_back(samples[i]);
    before = samples[i];
  }
  return make_way(builder, std::move(points), std::move(attributes));
}

// A boundary's line string as the export writes it, its joined ends through joint_point: the
// boundary of a lane vehicles or bicycles drive as written_bound gives it (its loops cut out,
// held or drawn in where it runs back against the road round a turn tighter than the lane is
// wide, `folds` giving the centre line of a lane it bounds it folds back against); a walkway's as it
// is, folded ones being written through a point of their own (walkway_folds.hpp). Where its
// points lie goes to `positions`, and WrittenBound::reader_matters to `reader_matters`.
support::Result<LineString, Lanelet2Error> boundary_line_string(
    Lanelet2Builder& builder, SampledCurve& curve, const core::BoundaryMarking& marking,
    bool vehicles, const std::optional<std::vector<core::Point3>>& directions,
    const FoldsAgainst& folds,
    std::vector<core::Point3>& positions, bool& reader_matters) {
  KORVANE_TRY_ASSIGN(const core::Polyline3* samples, curve.polyline(step_of(builder)));
  const auto attributes = boundary_attributes(marking);
  if (!vehicles) return line_string_through(builder, *samples, attributes, true, &positions);
  const WrittenBound bound = written_bound(*samples, directions, folds, builder.joints);
  reader_matters = bound.reader_matters;
  return line_string_through(builder, bound.line ? *bound.line : *samples, attributes, true,
                             &positions);
}

// The road's direction at each sample of the section (held_bounds.hpp), from its outermost
// boundaries, when one of its boundaries bounds a lane vehicles or bicycles drive; nothing
// otherwise or when not known.
support::Result<std::optional<std::vector<core::Point3>>, Lanelet2Error> section_directions(
    std::vector<SectionEdge>& edges, double step) {
  using Directions = std::optional<std::vector<core::Point3>>;
  if (std::none_of(edges.begin(), edges.end(), [](const SectionEdge& e) { return e.vehicles; })) {
    return Directions();
  }
  const auto [lowest, highest] = std::minmax_element(
      edges.begin(), edges.end(),
      [](const SectionEdge& a, const SectionEdge& b) { return a.edge < b.edge; });
  KORVANE_TRY_ASSIGN(const core::Polyline3* leftmost, highest->curve.polyline(step));
  KORVANE_TRY_ASSIGN(const core::Polyline3* rightmost, lowest->curve.polyline(step));
  return road_directions(*leftmost, *rightmost);
}

// The boundaries of one section as made, by the order they were made in: for each, whose it is
// (a lane's own, or the section's), the place of its way in the builder and where its points
// lie (the lists of points kept from section to section for their room).
struct SectionLines {
  struct Made {
    const core::LaneId* lane = nullptr;  // none: the section's boundary
    std::int32_t edge = 0;
    std::size_t way = 0;
    bool reader_matters = false;  // WrittenBound::reader_matters
  };
  std::vector<Made> made;
  std::vector<std::vector<core::Point3>>& positions;

  // A list for the next boundary's points, empty.
  std::vector<core::Point3>& next() {
    if (made.size() == positions.size()) positions.emplace_back();
    positions[made.size()].clear();
    return positions[made.size()];
  }
  // The boundary a lane side is bounded by, as lane_bound finds it; none if not made here.
  std::optional<std::size_t> side(const core::Lane& lane, std::int32_t edge) const {
    std::optional<std::size_t> section;
    for (std::size_t i = 0; i < made.size(); ++i) {
      if (made[i].edge != edge) continue;
      if (made[i].lane == nullptr) {
        section = i;
      } else if (*made[i].lane == lane.id) {
        return i;
      }
    }
    return section;
  }
};

// Whether the place on the way nearest the point (the way's points at `at`) is a point the way
// holds twice in a row: the reader, taking the point's side of the segment of no length there,
// goes by rounding.
bool nearest_is_repeat(const lanelet2::OsmWay& way, const std::vector<core::Point3>& at,
                       const core::Point3& point) {
  if (std::adjacent_find(way.node_refs.begin(), way.node_refs.end()) == way.node_refs.end()) {
    return false;
  }
  constexpr double kTie = 1e-9;  // metres
  double best = std::numeric_limits<double>::infinity();
  bool repeat = false;
  for (std::size_t i = 0; i + 1 < at.size(); ++i) {
    const double d = plan_distance_to(point, std::span<const core::Point3>(at).subspan(i, 2));
    const bool same = way.node_refs[i] == way.node_refs[i + 1];
    if (d < best - kTie) {
      best = d;
      repeat = same;
    } else if (d <= best + kTie) {
      repeat = repeat || same;
    }
  }
  return repeat;
}

// The way without the points it holds twice in a row, and `at` likewise; false, and both as
// they were, when that would leave one point (a side written as one point stays two).
bool drop_repeats(lanelet2::OsmWay& way, std::vector<core::Point3>& at) {
  std::vector<PrimitiveId> refs;
  std::vector<core::Point3> kept;
  for (std::size_t i = 0; i < at.size(); ++i) {
    if (!refs.empty() && way.node_refs[i] == refs.back()) continue;
    refs.push_back(way.node_refs[i]);
    kept.push_back(at[i]);
  }
  if (refs.size() < 2) return false;
  way.node_refs = std::move(refs);
  at = std::move(kept);
  return true;
}

// The way and where its points lie (`at`) with the points `more` adds, each a shared point.
support::Result<void, Lanelet2Error> add_points(Lanelet2Builder& builder, lanelet2::OsmWay& way,
                                                std::vector<core::Point3>& at,
                                                const ClearedBound& more) {
  std::vector<PrimitiveId> refs;
  refs.reserve(more.points.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < more.points.size(); ++i) {
    if (!more.added[i]) {
      refs.push_back(way.node_refs[kept++]);
      continue;
    }
    KORVANE_TRY_ASSIGN(const PrimitiveId id, shared_point(builder, more.points[i]));
    refs.push_back(id);
  }
  way.node_refs = std::move(refs);
  at = more.points;
  return {};
}

// Makes each bound of the section's driven lanes one lanelet2 can tell the side of the other
// bound's middle point from: where the place on it nearest that point is a point it holds twice
// in a row, it holds each point once; where that point lies on it (the lane has no width
// there), the other bound is given points where the lane has width (bound_middles.hpp). Each
// bound's middle point moves with its points, so both are looked at again until neither
// changes.
support::Result<void, Lanelet2Error> clear_bound_middles(Lanelet2Builder& builder,
                                                         const std::vector<const core::Lane*>& lanes,
                                                         SectionLines& lines) {
  for (const core::Lane* lane : lanes) {
    if (!driven(*lane)) continue;
    const std::optional<std::size_t> left = lines.side(*lane, lane->left_edge);
    const std::optional<std::size_t> right = lines.side(*lane, lane->right_edge);
    if (!left || !right || left == right) continue;
    for (int round = 0; round < 4; ++round) {
      bool changed = false;
      for (const auto& [bound, other] : {std::pair{*left, *right}, std::pair{*right, *left}}) {
        std::vector<core::Point3>& at = lines.positions[bound];
        lanelet2::OsmWay& way = builder.ways[lines.made[bound].way];
        const std::vector<core::Point3>& beside = lines.positions[other];
        if (at.size() != way.node_refs.size() || beside.empty()) continue;
        if (nearest_is_repeat(way, at, reader_middle(beside)) && drop_repeats(way, at)) {
          changed = true;
        }
        const std::optional<ClearedBound> more = with_middle_clear(at, beside);
        if (!more) continue;
        KORVANE_TRY(add_points(builder, way, at, *more));
        changed = true;
      }
      if (!changed) break;
    }
  }
  return {};
}

// Moves the middle points of the bounds of each driven lane of the section whose lanelet's
// reading was looked at (WrittenBound::reader_matters) to places lanelet2's reader takes on
// their sides (with_middle_on_side), the bounds taken in the lane's direction of travel; a
// bound another driven lane of the section is bounded by keeps its points.
support::Result<void, Lanelet2Error> place_read_middles(Lanelet2Builder& builder,
                                                        const std::vector<const core::Lane*>& lanes,
                                                        SectionLines& lines) {
  const auto bounds_of = [&](const core::Lane& lane) {
    return std::pair{lines.side(lane, lane.left_edge), lines.side(lane, lane.right_edge)};
  };
  for (const core::Lane* lane : lanes) {
    if (!driven(*lane)) continue;
    const auto [left, right] = bounds_of(*lane);
    if (!left || !right || left == right ||
        !(lines.made[*left].reader_matters || lines.made[*right].reader_matters)) {
      continue;
    }
    const bool backward = lane->direction == core::Direction::Backward;
    const auto shared = [&](std::size_t bound) {
      return std::any_of(lanes.begin(), lanes.end(), [&](const core::Lane* other) {
        if (other == lane || !driven(*other)) return false;
        const auto [l, r] = bounds_of(*other);
        return l == bound || r == bound;
      });
    };
    // Its left bound as it travels must have the right one's middle point on its right (-1 of
    // the left bound's side tests), and the other way round.
    const std::size_t travel_left = backward ? *right : *left;
    const std::size_t travel_right = backward ? *left : *right;
    const auto travelled = [&](std::size_t bound) {
      std::vector<core::Point3> points = lines.positions[bound];
      if (backward) std::reverse(points.begin(), points.end());
      return points;
    };
    // A lanelet the reader takes the wrong way round however they are placed keeps its points
    // (the format warnings name its movements as lost).
    if (!readable_along_road(lines.positions[*left], lines.positions[*right], backward)) {
      continue;
    }
    for (const auto& [bound, other, side] :
         {std::tuple{travel_left, travel_right, 1}, std::tuple{travel_right, travel_left, -1}}) {
      lanelet2::OsmWay& way = builder.ways[lines.made[bound].way];
      std::vector<core::Point3>& at = lines.positions[bound];
      if (shared(bound) || at.size() != way.node_refs.size()) continue;
      std::optional<ClearedBound> more =
          with_middle_on_side(travelled(bound), travelled(other), side);
      if (!more) continue;
      if (backward) {
        std::reverse(more->points.begin(), more->points.end());
        std::reverse(more->added.begin(), more->added.end());
      }
      KORVANE_TRY(add_points(builder, way, at, *more));
    }
  }
  return {};
}

// A new point with the next point id, handed to the builder's point_made, then to `made`
// while its attributes are still held.
template <class Made>
support::Result<void, Lanelet2Error> new_point(Lanelet2Builder& builder,
                                               const core::Point3& point,
                                               const AttributePairs& extra, const Made& made) {
  const PrimitiveId id = builder.take_point_id();
  KORVANE_TRY_ASSIGN(const FrameOffset local, to_lanelet2_frame(builder.frame, point));
  using Attribute = std::pair<std::string_view, std::string_view>;
  if (extra.empty()) {
    // The usual point: local_x and local_y alone, already in key order, in short texts that
    // ask no memory of their own.
    std::string x_text;
    std::string y_text;
    support::append_fixed(x_text, local.east, 6);
    support::append_fixed(y_text, local.north, 6);
    const std::array<Attribute, 2> attributes{{{"local_x", x_text}, {"local_y", y_text}}};
    const MadePoint view{id, point, attributes};
    if (builder.point_made) builder.point_made(view);
    made(view);
    return {};
  }
  lanelet2::AttributeMap attributes;
  attributes.emplace("local_x", support::fixed(local.east, 6));
  attributes.emplace("local_y", support::fixed(local.north, 6));
  for (const auto& [key, value] : extra) attributes.insert_or_assign(key, value);
  std::vector<Attribute> ordered(attributes.begin(), attributes.end());
  const MadePoint view{id, point, ordered};
  if (builder.point_made) builder.point_made(view);
  made(view);
  return {};
}

// The lane ends the map's connections join each lane's start and end to, by lane.
using JoinsAtEnds =
    std::unordered_map<core::LaneId, std::array<std::vector<core::LaneEndpoint>, 2>>;

JoinsAtEnds joins_at_ends(const core::Map& map) {
  JoinsAtEnds out;
  for (const core::LaneConnection& connection : map.connections) {
    out[connection.from.lane][static_cast<std::size_t>(connection.from.end)].push_back(
        connection.to);
    out[connection.to.lane][static_cast<std::size_t>(connection.to.end)].push_back(
        connection.from);
  }
  return out;
}

std::span<const core::LaneEndpoint> joined_at(const JoinsAtEnds& joins, const core::LaneId& lane,
                                              core::End end) {
  const auto found = joins.find(lane);
  if (found == joins.end()) return {};
  return found->second[static_cast<std::size_t>(end)];
}

// One end of a line string's way: its first point or its last.
struct WayEnd {
  lanelet2::OsmWay* way = nullptr;
  bool last = false;

  PrimitiveId& id() const { return last ? way->node_refs.back() : way->node_refs.front(); }
  friend bool operator==(const WayEnd&, const WayEnd&) = default;
};

// The ends of a lane's two bounds at its start or its end, where they lie on the point `at`.
std::vector<WayEnd> bound_ends_at(Lanelet2Builder& builder, const core::Lane& lane, core::End end,
                                  PrimitiveId at) {
  std::vector<WayEnd> out;
  for (const std::int32_t edge : {lane.left_edge, lane.right_edge}) {
    const auto bound = lane_bound(builder, lane, edge);
    lanelet2::OsmWay* way = bound ? builder.way(bound->id()) : nullptr;
    if (way == nullptr || way->node_refs.empty()) continue;
    const WayEnd found{way, end == core::End::End};
    if (found.id() == at) out.push_back(found);
  }
  return out;
}

// The way a lane side is bounded by, when it ends on the point it starts from and holds another
// point between (a ring's side, whose end comes round to its start); none otherwise.
lanelet2::OsmWay* closed_side(Lanelet2Builder& builder, const core::Lane& lane, std::int32_t edge) {
  const auto bound = lane_bound(builder, lane, edge);
  lanelet2::OsmWay* way = bound ? builder.way(bound->id()) : nullptr;
  if (way == nullptr || way->node_refs.size() < 3) return nullptr;
  const std::vector<PrimitiveId>& refs = way->node_refs;
  if (refs.front() != refs.back() ||
      std::all_of(refs.begin(), refs.end(), [&](PrimitiveId id) { return id == refs.front(); })) {
    return nullptr;
  }
  return way;
}

// A closed boundary opened: its last point one of its own, and the ends of the lanes' bounds
// joined to the end of a lane it bounds that lay on its closing point moved there.
struct Opening {
  lanelet2::OsmWay* way = nullptr;
  std::vector<WayEnd> moved;
};

// How the closed way `way`, a side of `side_of`, opens, or nothing where it cannot, where the map
// leads round through its closing point: a lane it bounds is joined at its end to the start of
// one it bounds (itself, as a ring's lanes the map leads round), or the ends of the bounds of
// lanes joined to the end of a lane it bounds and of those joined to the start of one lie on one
// way's end (the map leads them into the ring and out of it through one point).
std::optional<Opening> opening(Lanelet2Builder& builder, const JoinsAtEnds& joins,
                               const core::Lane& side_of, lanelet2::OsmWay* way) {
  const PrimitiveId closing = way->node_refs.front();
  Opening out{way, {}};
  std::vector<WayEnd> kept;
  for (const core::Lane* section_lane :
       core::section_lanes(builder.map, side_of.road, side_of.section)) {
    const core::Lane& lane = *section_lane;
    const bool on_way = [&] {
      for (const std::int32_t edge : {lane.left_edge, lane.right_edge}) {
        const auto bound = lane_bound(builder, lane, edge);
        if (bound && bound->id() == way->id) return true;
      }
      return false;
    }();
    if (!on_way) continue;
    for (const core::End end : {core::End::Start, core::End::End}) {
      for (const core::LaneEndpoint& other : joined_at(joins, lane.id, end)) {
        const core::Lane* beyond = builder.map.lanes.get(other.lane);
        if (beyond == nullptr) continue;
        std::vector<WayEnd> ends = bound_ends_at(builder, *beyond, other.end, closing);
        std::vector<WayEnd>& into = end == core::End::End ? out.moved : kept;
        into.insert(into.end(), ends.begin(), ends.end());
      }
    }
  }
  for (const WayEnd& end : out.moved) {
    if (end.way == way || std::find(kept.begin(), kept.end(), end) != kept.end()) {
      return std::nullopt;
    }
  }
  return out;
}

// Opens the boundaries that close (a ring's, whose end comes round to its start) where a lane
// with a lanelet would otherwise follow itself: lanelet2 follows a lanelet into every lanelet
// whose bounds start on the points its bounds end on, so a lane both of whose sides close would
// follow itself where the map holds no such movement. For each such lane, the first side that
// opens (opening: the map does not lead round through it) gets a point of its own at its end,
// where it lies, and the lanes joined to the ends of the lanes it bounds there meet it there. A
// side of a lane that does not close on both sides stays as it is: the map's movements through
// its closing point (a turning loop's inner side) meet there.
support::Result<void, Lanelet2Error> open_rings(Lanelet2Builder& builder,
                                                const JoinsAtEnds& joins) {
  for (const core::Lane& lane : builder.map.lanes) {
    if (!writes_lanelet(lane.lane_type)) continue;
    lanelet2::OsmWay* left = closed_side(builder, lane, lane.left_edge);
    lanelet2::OsmWay* right = left ? closed_side(builder, lane, lane.right_edge) : nullptr;
    // A side opened for a lane before it no longer closes.
    if (right == nullptr) continue;
    for (const auto& [way, side] : {std::pair{left, &lane.left_boundary},
                                    std::pair{right, &lane.right_boundary}}) {
      const std::optional<Opening> open = opening(builder, joins, lane, way);
      if (!open) continue;
      // Where the closing point lies: its joined group's, else the side's end.
      core::Point3 at = core::Curve::end(*side);
      if (const auto group = builder.joints.group_at(at);
          group && *group < builder.joint_points.size() &&
          builder.joint_points[*group].id == way->node_refs.back()) {
        at = builder.joint_points[*group].position;
      }
      PrimitiveId made_id = 0;
      KORVANE_TRY(new_point(builder, at, {}, [&](const MadePoint& made) { made_id = made.id; }));
      way->node_refs.back() = made_id;
      for (const WayEnd& end : open->moved) end.id() = made_id;
      break;
    }
  }
  return {};
}

// One lane side against the section's edge list: a new edge, the section's boundary, or an
// own boundary of the lane.
support::Result<void, Lanelet2Error> place_side(std::vector<SectionEdge>& edges,
                                                std::vector<OwnBoundary>& own,
                                                const core::Lane& lane, std::int32_t edge,
                                                const core::Curve& curve,
                                                const core::BoundaryMarking& marking,
                                                double step) {
  const auto found = std::find_if(edges.begin(), edges.end(),
                                  [&](const SectionEdge& e) { return e.edge == edge; });
  if (found == edges.end()) {
    edges.push_back(SectionEdge{SampledCurve{&curve, {}}, edge, marking, driven(lane)});
    return {};
  }
  found->vehicles = found->vehicles || driven(lane);
  KORVANE_TRY_ASSIGN(const core::Polyline3* stored, found->curve.polyline(step));
  SampledCurve side{&curve, {}};
  KORVANE_TRY_ASSIGN(const core::Polyline3* mine, side.polyline(step));
  if (!coincide(*stored, *mine)) {
    own.push_back(OwnBoundary{lane.id, std::move(side), edge, marking, driven(lane)});
  }
  return {};
}

support::Result<void, Lanelet2Error> build_section(Lanelet2Builder& builder,
                                                  const core::Road& road,
                                                  std::uint64_t section) {
  const double step = step_of(builder);
  std::vector<SectionEdge> edges;
  std::vector<OwnBoundary> own;
  const std::vector<const core::Lane*> lanes = core::section_lanes(builder.map, road.id, section);
  for (const core::Lane* lane : lanes) {
    KORVANE_TRY(place_side(edges, own, *lane, lane->left_edge, lane->left_boundary,
                           lane->left_marking, step));
    KORVANE_TRY(place_side(edges, own, *lane, lane->right_edge, lane->right_boundary,
                           lane->right_marking, step));
  }
  KORVANE_TRY_ASSIGN(const auto directions, section_directions(edges, step));
  SectionCentres centres(lanes, step);
  // Whether a lane side is bounded by the section's boundary at the edge, not one of its own.
  const auto on_section_edge = [&](const core::Lane& lane, std::int32_t edge) {
    return (lane.left_edge == edge || lane.right_edge == edge) &&
           std::none_of(own.begin(), own.end(), [&](const OwnBoundary& o) {
             return o.edge == edge && o.lane == lane.id;
           });
  };
  SectionLines lines{{}, builder.section_positions};
  for (OwnBoundary& boundary : own) {
    const auto folds = [&](const core::Polyline3& line) {
      return centres.fold_beside(line, boundary.edge,
                                 [&](const core::Lane& l) { return l.id == boundary.lane; });
    };
    bool reader_matters = false;
    KORVANE_TRY_ASSIGN(LineString line,
                       boundary_line_string(builder, boundary.curve, boundary.marking,
                                            boundary.vehicles, directions, folds, lines.next(),
                                            reader_matters));
    lines.made.push_back({&boundary.lane, boundary.edge, builder.ways.size() - 1, reader_matters});
    builder.lane_edges.insert_or_assign(LaneEdgeKey{boundary.lane, boundary.edge},
                                        std::move(line));
  }
  std::stable_sort(edges.begin(), edges.end(),
                   [](const SectionEdge& a, const SectionEdge& b) { return a.edge > b.edge; });
  for (SectionEdge& entry : edges) {
    const auto folds = [&](const core::Polyline3& line) {
      return centres.fold_beside(
          line, entry.edge, [&](const core::Lane& l) { return on_section_edge(l, entry.edge); });
    };
    bool reader_matters = false;
    KORVANE_TRY_ASSIGN(LineString line,
                       boundary_line_string(builder, entry.curve, entry.marking, entry.vehicles,
                                            directions, folds, lines.next(), reader_matters));
    lines.made.push_back({nullptr, entry.edge, builder.ways.size() - 1, reader_matters});
    builder.section_edges.insert_or_assign(SectionEdgeKey{road.id, section, entry.edge},
                                           std::move(line));
  }
  KORVANE_TRY(clear_bound_middles(builder, lanes, lines));
  return place_read_middles(builder, lanes, lines);
}

}  // namespace

double end_reach(const std::optional<core::Point3>& placed, const core::Point3& end) {
  return placed ? std::max(core::kJointTolerance, core::distance(*placed, end))
                : core::kJointTolerance;
}

bool within_end_reach(const std::vector<core::Point3>& samples, std::size_t i,
                      double first_reach, double last_reach) {
  return i > 0 && i + 1 < samples.size() &&
         (core::distance(samples[i], samples.front()) <= first_reach ||
          core::distance(samples[i], samples.back()) <= last_reach);
}

LaneletPoint lanelet_point(const MadePoint& made) {
  lanelet2::AttributeMap attributes;
  for (const auto& [key, value] : made.attributes) attributes.emplace(key, value);
  return LaneletPoint::create(made.id, std::move(attributes), made.position.x, made.position.y,
                              made.position.z);
}

support::Result<LaneletPoint, Lanelet2Error> make_lanelet2_point(Lanelet2Builder& builder,
                                                                 const core::Point3& point,
                                                                 const AttributePairs& extra) {
  std::optional<LaneletPoint> kept;
  KORVANE_TRY(new_point(builder, point, extra,
                        [&](const MadePoint& made) { kept = lanelet_point(made); }));
  return std::move(*kept);
}

PositionKey position_key(const core::Point3& point) {
  return PositionKey{micrometres(point.x), micrometres(point.y), micrometres(point.z)};
}

support::Result<PrimitiveId, Lanelet2Error> shared_point(Lanelet2Builder& builder,
                                                         const core::Point3& point) {
  const PositionKey key = position_key(point);
  // Making the point leaves the index as it is, so the probe's slot is still the key's.
  const PointIndex::Probe probe = builder.points_by_position.probe(key);
  if (probe.id != 0) return probe.id;
  PrimitiveId id = 0;
  KORVANE_TRY(new_point(builder, point, {}, [&](const MadePoint& made) { id = made.id; }));
  builder.points_by_position.fill(probe, key, id);
  return id;
}

LineString make_way(Lanelet2Builder& builder, std::vector<PrimitiveId> point_ids,
                    lanelet2::AttributeMap attributes) {
  const PrimitiveId id = builder.take_id();
  builder.ways.push_back(lanelet2::OsmWay{id, std::move(point_ids), attributes});
  return LineString::create(id, {}, std::move(attributes));
}

support::Result<Lanelet2Builder::JointPoint, Lanelet2Error> joint_point(Lanelet2Builder& builder,
                                                                       const core::Point3& point,
                                                                       std::size_t group) {
  // A point at this position to the micrometre is the group's point too.
  const auto file_here = [&](PrimitiveId id) {
    const PositionKey key = position_key(point);
    const PointIndex::Probe probe = builder.points_by_position.probe(key);
    if (probe.id == 0) builder.points_by_position.fill(probe, key, id);
  };
  if (builder.joint_points.size() < builder.joints.group_count()) {
    builder.joint_points.resize(builder.joints.group_count());
  }
  Lanelet2Builder::JointPoint& made = builder.joint_points[group];
  if (made.id != 0) {
    file_here(made.id);
    return made;
  }
  const std::optional<core::Point3> placed = builder.joints.placed(group);
  const core::Point3 at = placed.value_or(point);
  KORVANE_TRY_ASSIGN(const PrimitiveId id, shared_point(builder, at));
  if (placed) file_here(id);
  // shared_point leaves joint_points as it is, so `made` still names the group's entry.
  made = Lanelet2Builder::JointPoint{id, at};
  return made;
}

support::Result<PrimitiveId, Lanelet2Error> end_point(Lanelet2Builder& builder,
                                                      const core::Point3& point) {
  const std::optional<std::size_t> group = builder.joints.group_at(point);
  if (!group) return shared_point(builder, point);
  KORVANE_TRY_ASSIGN(const Lanelet2Builder::JointPoint made, joint_point(builder, point, *group));
  return made.id;
}

support::Result<LineString, Lanelet2Error> make_line_string(Lanelet2Builder& builder,
                                                            const core::Polyline3& polyline,
                                                            lanelet2::AttributeMap attributes) {
  return line_string_through(builder, polyline, std::move(attributes), false);
}

support::Result<LineString, Lanelet2Error> make_line_string(Lanelet2Builder& builder,
                                                            const core::Curve& curve,
                                                            lanelet2::AttributeMap attributes) {
  KORVANE_TRY_ASSIGN(const core::Polyline3 polyline,
                     core::Curve::to_polyline(curve, step_of(builder)));
  return make_line_string(builder, polyline, std::move(attributes));
}

lanelet2::AttributeMap boundary_attributes(const core::BoundaryMarking& marking) {
  using core::LineStyle;
  const auto painted = [&](const char* type, const char* subtype) {
    return lanelet2::AttributeMap{
        {"type", type},
        {"subtype", subtype},
        {"color", marking.color == core::LineColor::Yellow ? "yellow" : "white"}};
  };
  switch (marking.marking) {
    case LineStyle::None: return {{"type", "virtual"}};
    case LineStyle::Solid: return painted("line_thin", "solid");
    case LineStyle::Broken: return painted("line_thin", "dashed");
    case LineStyle::SolidSolid: return painted("line_thick", "solid_solid");
    case LineStyle::BrokenSolid: return painted("line_thin", "dashed_solid");
    case LineStyle::SolidBroken: return painted("line_thin", "solid_dashed");
    case LineStyle::Curbstone: return {{"type", "curbstone"}, {"subtype", "high"}};
  }
  return {{"type", "virtual"}};
}

support::Result<void, Lanelet2Error> build_section_boundaries(Lanelet2Builder& builder) {
  builder.joints = JointPoints::of(builder.map);
  for (const core::Road& road : builder.map.roads) {
    KORVANE_TRY(builder.stop_if_asked());
    for (std::uint64_t section = 0; section < road.sections.size(); ++section) {
      KORVANE_TRY(build_section(builder, road, section));
    }
  }
  return open_rings(builder, joins_at_ends(builder.map));
}

support::Result<LineString, Lanelet2Error> lane_bound(const Lanelet2Builder& builder,
                                                      const core::Lane& lane, std::int32_t edge) {
  if (const auto own = builder.lane_edges.find(LaneEdgeKey{lane.id, edge});
      own != builder.lane_edges.end()) {
    return own->second;
  }
  if (const auto shared = builder.section_edges.find(SectionEdgeKey{lane.road, lane.section, edge});
      shared != builder.section_edges.end()) {
    return shared->second;
  }
  return support::fail(Lanelet2Error::missing_primitive(support::format(
      "boundary of {} section {} at edge {}", lane.road, lane.section, edge)));
}

}  // namespace korvane::lanelet2_export
