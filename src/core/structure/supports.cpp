/*
 * Places the abutments and piers that hold up a bridge. bridge_supports makes an abutment at each
 * end of span 0, then divides the span into equal intervals and looks for a pier place near each
 * inner division. The roads that the bridge does not carry are first turned into carriageway
 * outlines, and try_pier tests the columns of one station against those lying below the deck.
 * Column offsets across the deck come from the gaps between the carried roads where there are any,
 * else from the deck's width.
 */
#include "core/structure/supports.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/geometry/count.hpp"
#include "core/geometry/frames.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/road_frame.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::fail;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kColumnSize = 2.0;
constexpr double kMaxAbutment = 6.0;
// Piers stand strictly more than this far from both ends of span 0, as far as the longest abutment
// reaches in.
constexpr double kEndClearance = 6.0;
// Serves twice: the widest gap between carried roads that counts as a median, and the widest deck
// that stands on a single column.
constexpr double kMedianReach = 15.0;
constexpr double kObstacleStep = 4.0;
// How far outside the deck's outline a column may reach, with room to spare.
constexpr double kColumnReach = 20.0;
// More pier intervals than this would mean a bridge thousands of kilometres long.
constexpr std::uint64_t kMaxPierIntervals = 1'000'000;

// Dropping the height keeps offsets level, so a sloping or banked road does not move a support up
// or down.
Point3 plan(const Point3& v) { return {v.x, v.y, 0}; }

// A key that orders doubles totally: -NaN < -inf < … < -0 < 0 < … < inf < NaN.
std::int64_t total_key(double value) {
  std::int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // A more negative double has larger bits below the sign; flipping those bits reverses the order
  // among negatives while the sign keeps them under the positives. Sorting needs this because a
  // plain comparison with NaN is not a consistent order.
  return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

struct Bounds {
  double min_x = kInfinity, min_y = kInfinity, max_x = -kInfinity, max_y = -kInfinity;

  // An empty ring leaves the limits inverted at infinity, so its bounds meet nothing.
  static Bounds of(std::span<const Point3> ring) {
    Bounds b;
    for (const Point3& p : ring) {
      b.min_x = std::min(b.min_x, p.x);
      b.min_y = std::min(b.min_y, p.y);
      b.max_x = std::max(b.max_x, p.x);
      b.max_y = std::max(b.max_y, p.y);
    }
    return b;
  }
  // False only when the two certainly do not overlap.
  bool may_meet(const Bounds& o) const {
    return !(max_x < o.min_x || o.max_x < min_x || max_y < o.min_y || o.max_y < min_y);
  }
};

// The height of the deck's underside at station s of span 0 (`deck_road` locating span 0's
// road): the lowest carried road there less the deck depth; +∞ when span 0's road or its
// frame cannot be had.
double deck_underside_at(const RoadFrameLocator* deck_road, const BridgeLayout& bridge,
                         double s) {
  const RoadSpan& span = bridge.spans.front();
  if (!deck_road) return kInfinity;
  // Keeps the station on the carried stretch, where the deck is defined.
  const double t = std::clamp(s, span.from, span.to);
  auto frame = deck_road->frame_at(t);
  if (!frame) return kInfinity;
  double z = frame->origin.z;
  for (const std::vector<SpanFrame>& frames : bridge.others) {
    if (frames.empty()) continue;
    // Other spans have their own stations, so their height here is read from the frame nearest in
    // plan, not from the same station.
    const double other = frames[nearest_frame(frames, frame->origin)].frame.origin.z;
    if (other < z) z = other;
  }
  // Carried roads at 8.0 and 7.5 m with a deck depth of 1.2 m give 6.3 m.
  return z - bridge.deck_depth;
}

support::Result<Support, GeometryError> support_of(SupportKind kind,
                                                   const std::vector<Point3>& rectangle) {
  auto ring = polygon_from_ring(rectangle);
  if (!ring) return fail(ring.error());
  return Support{kind, Footprint{std::move(*ring)}, std::nullopt};
}

support::Result<Support, GeometryError> abutment(const RoadFrameLocator* deck_road,
                                                 const BridgeLayout& bridge, const SpanFrame& f,
                                                 double direction) {
  const auto [lo, hi] = deck_lateral_extent(*bridge.outline, f, bridge.curb);
  const RoadSpan& span = bridge.spans.front();
  // A span of 12 m gets abutments of 4 m and one of 60 m gets 6 m; taking at most a third each
  // leaves the middle of a short span open.
  const double length = std::min((span.to - span.from) / 3.0, kMaxAbutment);
  const double middle = (lo + hi) / 2;
  const Point3 t = plan(f.frame.tangent);
  // The frame marks the abutment's outer face. Half a length along the tangent reaches the centre,
  // and direction is 1 at the start and -1 at the end, so both extend into the span.
  const Point3 centre = f.frame.origin + plan(f.frame.left) * middle + t * (direction * length / 2);
  return support_of(SupportKind::Abutment,
                    oriented_rectangle(centre.x, centre.y, std::atan2(t.y, t.x), length, hi - lo,
                                       deck_underside_at(deck_road, bridge, f.station)));
}

// The columns of a pier at station c, or none when one stands on a road passing below it.
struct PierTry {
  std::vector<std::vector<Point3>> columns;
  // Stays false until every column has passed; the columns are filled in either way, so callers
  // must check this before using them.
  bool clear = false;
};

support::Result<PierTry, GeometryError> try_pier(const Map& map, const Road& road,
                                                 const RoadFrameLocator& along,
                                                 const BridgeLayout& bridge,
                                                 const DeckExtentIndex& deck, double c,
                                                 std::span<const PierObstacle> obstacles,
                                                 std::span<const Bounds> obstacle_bounds) {
  auto frame = along.frame_at(c);
  if (!frame) return fail(frame.error());
  const EdgeOffsets edges = road_edge_offsets_at(map, road.id, c).value_or(EdgeOffsets{});
  const SpanFrame pier{*frame, c, edges.left, edges.right};
  const auto [lo, hi] = deck.lateral_extent(pier, bridge.curb);
  const double h = deck_underside_at(&along, bridge, c);
  const Point3 t = plan(frame->tangent);
  const double heading = std::atan2(t.y, t.x);
  std::vector<double> offsets;
  if (auto medians = median_offsets(bridge, pier)) {
    // An empty list differs from none: carried roads lie side by side but leave no gap to stand
    // in, so one column goes under the deck's middle.
    offsets = medians->empty() ? std::vector<double>{(lo + hi) / 2} : std::move(*medians);
  } else if (hi - lo <= kMedianReach) {
    offsets = {(lo + hi) / 2};
  } else {
    // For a deck from -10 to 10 m the columns stand at -7 and 7 m. Only decks wider than 15 m get
    // here, so the two are more than 9 m apart.
    offsets = {lo + 3.0, hi - 3.0};
  }
  PierTry out;
  for (const double offset : offsets) {
    const Point3 centre = frame->origin + plan(frame->left) * offset;
    out.columns.push_back(
        oriented_rectangle(centre.x, centre.y, heading, kColumnSize, kColumnSize, h));
  }
  for (const std::vector<Point3>& column : out.columns) {
    const Bounds bounds = Bounds::of(column);
    for (std::size_t k = 0; k < obstacles.size(); ++k) {
      // Roads at or above the underside do not block a column. The box test comes before the exact
      // ring test because it is much cheaper. With an underside of +∞ every road of finite height
      // counts.
      if (!(obstacles[k].height < h) || !bounds.may_meet(obstacle_bounds[k])) continue;
      if (rings_intersect(std::span<const Point3>(column), obstacles[k].ring)) return out;
    }
  }
  out.clear = true;
  return out;
}

}  // namespace

std::vector<Point3> oriented_rectangle(double x, double y, double heading, double length,
                                       double width, double z) {
  const double c = std::cos(heading);
  const double s = std::sin(heading);
  const double a = length / 2;
  const double b = width / 2;
  // The corners run counter-clockwise from the rear right: heading 0, length 4 and width 2 round
  // the origin give (-2,-1), (2,-1), (2,1), (-2,1).
  return {{x - a * c + b * s, y - a * s - b * c, z},
          {x + a * c + b * s, y + a * s - b * c, z},
          {x + a * c - b * s, y + a * s + b * c, z},
          {x - a * c - b * s, y - a * s + b * c, z}};
}

std::optional<std::vector<double>> median_offsets(const BridgeLayout& bridge,
                                                  const SpanFrame& pier) {
  struct Interval {
    double lower, upper;
  };
  // All intervals are lateral offsets in the pier's own frame, beginning with the road of span 0.
  std::vector<Interval> intervals{{pier.right_edge, pier.left_edge}};
  const Point3 o = pier.frame.origin;
  const Point3 t = plan(pier.frame.tangent);
  const RoadId& own = bridge.spans.front().road;
  for (std::size_t i = 1; i < bridge.spans.size(); ++i) {
    // The frames of span i are in others[i - 1], as span 0 has its own list. Another stretch of
    // the same road is no neighbour to leave a median against.
    if (bridge.spans[i].road.text() == own.text() || i - 1 >= bridge.others.size()) continue;
    const std::vector<SpanFrame>& frames = bridge.others[i - 1];
    if (frames.empty()) continue;
    const SpanFrame& f = frames[nearest_frame(frames, o)];
    // If even the nearest frame lies more than 3 m ahead or behind, the other road does not run
    // beside the pier here.
    if (std::fabs(plan_dot(plan(f.frame.origin - o), t)) > 3.0) continue;
    const double a = lateral_offset(pier.frame, edge_point(f.frame, f.left_edge));
    const double b = lateral_offset(pier.frame, edge_point(f.frame, f.right_edge));
    // A road running the opposite way has its left and right edges swapped in this frame, so they
    // are put in order.
    intervals.push_back({std::min(a, b), std::max(a, b)});
  }
  if (intervals.size() < 2) return std::nullopt;
  std::stable_sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
    return total_key(a.lower) < total_key(b.lower);
  });
  bool narrow = false;
  std::vector<double> middles;
  for (std::size_t k = 0; k + 1 < intervals.size(); ++k) {
    const double width = intervals[k + 1].lower - intervals[k].upper;
    if (!(width <= kMedianReach)) continue;
    narrow = true;
    // Edges at 5 and 9 m leave a gap of 4 m and a column at 7 m. Roads that touch or overlap have
    // a width near or below 0: they count as narrow but add no column, which is how an empty list
    // arises.
    if (width > 1e-6) middles.push_back((intervals[k].upper + intervals[k + 1].lower) / 2);
  }
  if (!narrow) return std::nullopt;
  return middles;
}

namespace {

// How far any point of the road's carriageway can lie from its start in plan: its length plus
// the largest lane offset and the sum of the widest width of every lane.
double reach_bound(const Map& map, const Road& road, double length) {
  double widths = 0;
  for (const LaneId& id : road.lanes) {
    const Lane* lane = map.lanes.get(id);
    if (!lane) continue;
    double widest = 0;
    for (const WidthKnot& knot : lane->width.knots) widest = std::max(widest, std::fabs(knot.width));
    widths += widest;
  }
  double offset = 0;
  const auto& pieces = road.lane_offset.pieces;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Poly3Piece& p = pieces[i];
    const double end = i + 1 < pieces.size() ? pieces[i + 1].station : length;
    const double ds = std::max(end - p.station, 0.0) + kPointEpsilon;
    // Adding the sizes of the terms bounds the cubic over the whole piece whatever their signs.
    offset = std::max(offset, std::fabs(p.a) + std::fabs(p.b) * ds + std::fabs(p.c) * ds * ds +
                                  std::fabs(p.d) * ds * ds * ds);
  }
  return length + offset + widths + 1.0;
}

bool beyond(const Map& map, const Road& road, double length, const PlanBox& near) {
  const double reach = reach_bound(map, road, length);
  const Point3 start = Curve::start(road.reference_line);
  // A road whose reach or start is unknown is not ruled out, so it is still sampled.
  if (!std::isfinite(reach) || !is_finite(start)) return false;
  // A start at x = 0 with a reach of 120 m cannot touch a box that begins at x = 150.
  return start.x + reach < near.min_x || start.x - reach > near.max_x ||
         start.y + reach < near.min_y || start.y - reach > near.max_y;
}

}  // namespace

std::vector<PierObstacle> pier_obstacles(const Map& map, std::span<const RoadSpan> excluded,
                                         const PlanBox* near) {
  std::vector<PierObstacle> out;
  const double sampling = map.metadata.sampling.max_segment_length;
  for (const Road& road : map.roads) {
    const bool carried = std::any_of(excluded.begin(), excluded.end(), [&](const RoadSpan& s) {
      return s.road.text() == road.id.text();
    });
    if (carried) continue;
    const double length = Curve::length(road.reference_line);
    if (!std::isfinite(length)) continue;
    if (near && beyond(map, road, length, *near)) continue;
    // A road of 10 m gives n = 3 and so 4 stations, about 3.3 m apart.
    const std::uint64_t n = std::max<std::uint64_t>(to_count(std::ceil(length / kObstacleStep)), 1);
    if (n >= kMaxCurvePoints) continue;
    std::vector<Point3> lefts;
    std::vector<Point3> rights;
    double lowest = kInfinity;
    const RoadFrameLocator along(road, sampling);
    for (std::uint64_t i = 0; i <= n; ++i) {
      const double s = static_cast<double>(i) * length / static_cast<double>(n);
      auto frame = along.frame_at(s);
      // A station without a frame or lane section is left out; the outline then runs straight
      // between its neighbours.
      if (!frame) continue;
      const auto edges = carriageway_edge_offsets_at(map, road.id, s);
      if (!edges) continue;
      lefts.push_back(frame->origin + frame->left * edges->left);
      rights.push_back(frame->origin + frame->left * edges->right);
      // One height stands for the whole road, so a road that passes below the deck at any sampled
      // station blocks columns along its entire outline.
      if (frame->origin.z < lowest) lowest = frame->origin.z;
    }
    if (lefts.size() < 2) continue;
    // Left edge forwards and then right edge backwards makes one closed outline; appending the
    // right edge forwards would make it cross itself.
    lefts.insert(lefts.end(), rights.rbegin(), rights.rend());
    out.push_back(PierObstacle{std::move(lefts), lowest});
  }
  return out;
}

support::Result<std::vector<Support>, GeometryError> bridge_supports(const Map& map,
                                                                     const BridgeLayout& bridge) {
  KORVANE_ASSERT(!bridge.spans.empty(), "a bridge carries span 0");
  KORVANE_ASSERT(!bridge.first.empty(), "span 0 has frames");
  KORVANE_ASSERT(bridge.outline, "a bridge has an outline");
  const RoadSpan& span = bridge.spans.front();
  const Road* road = map.roads.get(span.road);
  std::optional<RoadFrameLocator> deck_road;
  if (road) deck_road.emplace(*road, map.metadata.sampling.max_segment_length);
  const RoadFrameLocator* deck_frames = deck_road ? &*deck_road : nullptr;
  std::vector<Support> supports;
  // The abutments come first in the result, start before end, and the piers follow in order along
  // the span.
  for (const auto& [frame, direction] :
       {std::pair{&bridge.first.front(), 1.0}, std::pair{&bridge.first.back(), -1.0}}) {
    auto made = abutment(deck_frames, bridge, *frame, direction);
    if (!made) return fail(made.error());
    supports.push_back(std::move(*made));
  }

  const double length = span.to - span.from;
  // n intervals have n - 1 inner divisions: a span of 100 m with n = 4 has nominal piers at 25, 50
  // and 75 m.
  const std::uint64_t n =
      std::min(to_count(std::ceil(length / std::max(bridge.pier_spacing, kMinPierSpacing))),
               kMaxPierIntervals);
  if (n <= 1 || !road) return supports;
  // Columns stand within the deck: roads that cannot come near its outline are not sampled.
  const Bounds deck = Bounds::of(bridge.outline->ring);
  const PlanBox near{deck.min_x - kColumnReach, deck.min_y - kColumnReach,
                     deck.max_x + kColumnReach, deck.max_y + kColumnReach};
  const std::vector<PierObstacle> obstacles = pier_obstacles(map, bridge.spans, &near);
  std::vector<Bounds> obstacle_bounds;
  obstacle_bounds.reserve(obstacles.size());
  // Kept in the same order as the obstacles, since try_pier reads both by one index.
  for (const PierObstacle& o : obstacles) obstacle_bounds.push_back(Bounds::of(o.ring));

  const DeckExtentIndex deck_extent(*bridge.outline);
  const double step = length / static_cast<double>(n);
  // A pier moves at most half a step from its nominal place, so neighbouring piers cannot change
  // order.
  const double half = step / 2;
  for (std::uint64_t i = 1; i < n; ++i) {
    const double nominal = span.from + static_cast<double>(i) * step;
    std::optional<PierTry> taken;
    // Whole metres either way, counted so that the search ends even where d + 1 == d.
    const std::uint64_t reach = to_count(std::floor(half));
    for (std::uint64_t k = 0; k <= reach && !taken; ++k) {
      const double d = static_cast<double>(k);
      // The search widens in turn, forward first: from 25 m it tries 25, 26, 24, 27, 23 and so on.
      // With a step of 25 m it ends at 37 and 13 m.
      for (const double c : {nominal + d, nominal - d}) {
        if (c > span.from + kEndClearance && c < span.to - kEndClearance) {
          auto tried = try_pier(map, *road, *deck_frames, bridge, deck_extent, c, obstacles,
                                 obstacle_bounds);
          // A geometry error ends the whole placement; only a blocked station moves the search on.
          if (!tried) return fail(tried.error());
          if (tried->clear) {
            taken = std::move(*tried);
            break;
          }
        }
        // At distance 0 both candidates are the same station.
        if (d == 0) break;
      }
    }
    // Where no station in reach is clear this pier is left out, and the others keep their nominal
    // places.
    if (!taken) continue;
    for (const std::vector<Point3>& column : taken->columns) {
      // Each column becomes a support of its own, so a pier with two columns adds two entries.
      auto made = support_of(SupportKind::Pier, column);
      if (!made) return fail(made.error());
      supports.push_back(std::move(*made));
    }
  }
  return supports;
}

}  // namespace korvane::core
