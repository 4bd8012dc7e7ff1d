/*
 * Flattens a map into one list of plan-view road elements and records in the trace which map
 * features each came from. Every pass of build_road_elements appends through push_road_element,
 * which takes the id from the list's current size; removing or reordering elements afterwards
 * would break both the ids and the links. Curves are sampled at the map's max_segment_length and
 * lose their z. A curve that cannot be sampled ends the build with an error naming its place,
 * while features without a usable shape are passed over. Edges take a detour through
 * cut_at_outlines, which opens them where another road crosses above or below.
 */
#include "gpudrive/road_elements.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/map/lane_lines.hpp"
#include "core/map/queries.hpp"
#include "core/structure/plan_path.hpp"
#include "export/export_output.hpp"
#include "export/geometry_place.hpp"
#include "export/lane_line.hpp"
#include "export/shape_folds.hpp"
#include "gpudrive/gpudrive_words.hpp"
#include "support/ascii.hpp"
#include "support/format.hpp"
#include "support/try.hpp"
#include "support/utf8.hpp"

namespace korvane::gpudrive {

namespace {

using core::Lane;
using core::LaneType;
using core::LineColor;
using core::LineStyle;
using support::fail;

constexpr double kCrossingReach = 30.0;    // metres of the crossing road beyond the span
constexpr double kOutlineMargin = 0.5;     // metres round the crossing road's surface
// Compared with the cross product of two segment vectors, so it depends on their lengths as well
// as on the angle between them.
constexpr double kParallel = 1e-12;
// A difference in the parameter t, which runs from 0 to 1 along a segment, not in metres: on a 10
// m segment it is 1e-11 m.
constexpr double kSameParameter = 1e-12;
// Lane points closer than this in plan stand for one where a fold is looked for: a scene keeps
// every point, so a lane is judged by its steps of a centimetre or more, as a connecting lane's
// turns are.
constexpr double kLaneSamePoint = 0.01;

// Null is allowed and means not drivable, so a boundary with a lane on one side only can be asked
// about both sides.
bool drivable(const Lane* lane) {
  return lane != nullptr &&
         (lane->lane_type == LaneType::Driving || lane->lane_type == LaneType::Biking);
}

std::vector<Vector2> plan_points(std::span<const core::Point3> points) {
  std::vector<Vector2> out;
  out.reserve(points.size());
  for (const core::Point3& p : points) out.push_back({p.x, p.y});
  return out;
}

// Biking is tested first, so a biking lane on a motorway is 3 and not 1. For the rest, either the
// road's form or its type is enough to make it a motorway.
std::int32_t lane_code(const core::Map& map, const Lane& lane) {
  if (lane.lane_type == LaneType::Biking) return 3;
  const core::Road* road = map.roads.get(lane.road);
  if (road == nullptr) return 0;
  if (road->form == core::RoadForm::Motorway || road->form == core::RoadForm::SlipRoad) return 1;
  return road->road_type == core::RoadType::Motorway ? 1 : 2;
}

// The line code of a marking between two drivable lanes; nothing for "none".
std::optional<std::int32_t> line_code(const core::BoundaryMarking& marking) {
  // Every colour other than white takes the second code of each pair, whatever the colour is: a
  // broken line is 6 in white and 9 in any other.
  const bool white = marking.color == LineColor::White;
  switch (marking.marking) {
    case LineStyle::None:
      return std::nullopt;
    case LineStyle::Solid:
      return white ? 7 : 11;
    case LineStyle::Broken:
      return white ? 6 : 9;
    case LineStyle::SolidSolid:
      return white ? 8 : 12;
    // Both orders share one code, so the scene does not tell which side has the solid line.
    case LineStyle::BrokenSolid:
    case LineStyle::SolidBroken:
      return white ? 5 : 13;
    case LineStyle::Curbstone:
      return 16;
  }
  return std::nullopt;
}

// The outlines of the roads crossing `road` at grade separations: each the other road's
// surface from 30 m before to 30 m after its span, widened by 0.5 m.
std::vector<std::vector<Vector2>> crossing_outlines(const core::Map& map,
                                                    const core::RoadId& road) {
  std::vector<std::vector<Vector2>> outlines;
  for (const core::GradeSeparation& separation : map.grade_separations) {
    // What passes under may be something other than a road span; there is then no second road
    // whose surface could cut an edge.
    const auto* under = std::get_if<core::RoadSpan>(&separation.under);
    if (under == nullptr) continue;
    const core::RoadSpan* other = nullptr;
    // The road may be the upper or the lower one. Either way the other road's outline is taken, so
    // both roads have their edges opened at the same separation.
    if (separation.over.road == road) {
      other = under;
    } else if (under->road == road) {
      other = &separation.over;
    } else {
      continue;
    }
    const core::Road* other_road = map.roads.get(other->road);
    if (other_road == nullptr) continue;
    const double length = core::Curve::length(other_road->reference_line);
    // The reach is clamped to the other road's reference line. A span from 10 to 22 on a 40 m road
    // would reach from -20 to 52 and becomes 0 to 40.
    const double from = std::max(other->from - kCrossingReach, 0.0);
    const double to = std::min(other->to + kCrossingReach, length);
    // Written as a negation so that a NaN bound is skipped too, along with a span that is empty
    // after clamping.
    if (!(from < to)) continue;
    const core::RoadSpan span{other->road, from, to};
    auto path = core::structure_plan_path(map, std::span<const core::RoadSpan>(&span, 1),
                                          kOutlineMargin);
    if (!path) continue;
    outlines.push_back(plan_points(*path));
  }
  return outlines;
}

// The lanes either side of each boundary number of one section: R has it as its right edge,
// L as its left.
struct BoundaryLanes {
  const Lane* right_of = nullptr;  // R
  const Lane* left_of = nullptr;   // L
};

// Gathers the lanes of one section by the boundary numbers they touch, then writes at most one
// line or edge per boundary, more if crossings cut it. Lanes that share a boundary meet in one
// entry, so their common line is written once and not once per lane.
support::Result<void, GpuDriveError> push_section_lines(
    const core::Map& map, const core::RoadId& road, std::uint64_t section,
    const std::vector<std::vector<Vector2>>& outlines, std::vector<Road>& roads,
    trace::ExportTrace& trace) {
  // An ordered map, so boundaries come out by ascending number and the ids are the same on each
  // run.
  std::map<std::int32_t, BoundaryLanes> boundaries;
  for (const Lane* lane : core::section_lanes(map, road, section)) {
    boundaries[lane->left_edge].left_of = lane;
    boundaries[lane->right_edge].right_of = lane;
  }
  const double step = map.metadata.sampling.max_segment_length;
  for (const auto& [number, lanes] : boundaries) {
    const Lane* r = lanes.right_of;
    const Lane* l = lanes.left_of;
    // Entries are made only by the loop above, so at least one side is set and r is not null where
    // l is. With both present, the curve and the marking are taken from l.
    const core::Curve& line = l != nullptr ? l->left_boundary : r->right_boundary;
    const core::BoundaryMarking& marking = l != nullptr ? l->left_marking : r->right_marking;
    // The count decides the element: 0 writes nothing, 1 is the edge of the drivable surface, 2 is
    // a line between two drivable lanes. A driving lane beside a lane that is neither driving nor
    // biking gives 1, so an edge with code 15.
    const int count = int{drivable(r)} + int{drivable(l)};
    if (count == 0) continue;
    RoadElementType type = RoadElementType::RoadEdge;
    std::int32_t code = 15;
    if (count == 2) {
      const auto marked = line_code(marking);
      if (!marked) continue;
      code = *marked;
      // A curb between two drivable lanes stays a road edge, and is cut at crossings like the
      // other edges.
      if (code != 16) type = RoadElementType::RoadLine;
    }
    auto sampled = sample_plan_curve(line, step);
    if (!sampled) {
      return support::fail(
          said_at(GpuDriveError(sampled.error()), exports::lane_place(l != nullptr ? *l : *r)));
    }
    std::vector<Vector2> geometry = std::move(sampled).value();
    const std::string role(kRoadElementTypeWords.word(type));
    // Merged depends on a lane being there on both sides, not on both being drivable: an edge
    // between a driving lane and a non-drivable one still links to both.
    const trace::LinkRel relation =
        r != nullptr && l != nullptr ? trace::LinkRel::Merged : trace::LinkRel::Exact;
    std::vector<RoadElementSource> sources;
    if (r != nullptr) sources.push_back({r->id, role, relation});
    if (l != nullptr) sources.push_back({l->id, role, relation});
    if (type == RoadElementType::RoadLine || outlines.empty()) {
      push_road_element(roads, trace, type, code, std::move(geometry), sources);
      continue;
    }
    // One edge may come back as several elements, each with its own id and links to the same
    // lanes, or as none if an outline covers all of it.
    for (std::vector<Vector2>& piece : cut_at_outlines(geometry, outlines)) {
      push_road_element(roads, trace, type, code, std::move(piece), sources);
    }
  }
  return {};
}

// Even-odd test: a ray from m towards greater x flips the answer at each side it crosses. For the
// square (0,0), (4,0), (4,4), (0,4) and m = (1,2), only the side at x = 4 lies ahead, so one flip
// means inside.
bool inside(const Vector2& m, const std::vector<Vector2>& outline) {
  if (outline.size() < 2) return false;
  bool odd = false;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vector2& a = outline[i];
    const Vector2& b = outline[(i + 1) % outline.size()];
    // The first comparison counts a corner at the height of the ray for one side only, and is true
    // only if a.y and b.y differ. It must stay in front of the division by b.y - a.y.
    if ((m.y < a.y) != (m.y < b.y) && m.x < (m.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) {
      odd = !odd;
    }
  }
  return odd;
}

// A lane's centre line as written: not running back where the plan view turns
// (export/lane_line.hpp), nor folding where it curls round behind a tight joint or a chain of
// them, or loops round a bend tighter than it lies from the reference line
// (export/shape_folds.hpp). The lane is added to `unfolded`, where given, with the plan metres
// the steps back and the folds took off its line together.
std::vector<core::Point3> written_lane(const core::LaneId& lane,
                                       std::span<const core::Point3> centre,
                                       exports::ShortLanes* unfolded) {
  const std::vector<core::Point3> joined = exports::lane_line(centre);
  std::vector<core::Point3> line = exports::unfolded_line(joined, kLaneSamePoint);
  if (unfolded != nullptr) {
    const exports::FoldLoss loss = exports::fold_loss(centre, line);
    unfolded->add(lane, loss.lost, loss.length);
  }
  return line;
}

Vector2 along(const Vector2& p, const Vector2& d, double t) { return {p.x + d.x * t, p.y + d.y * t}; }

}  // namespace

support::Result<std::vector<Vector2>, core::GeometryError> sample_plan_curve(
    const core::Curve& curve, double step) {
  KORVANE_TRY_ASSIGN(const core::Polyline3 line, core::Curve::to_polyline(curve, step));
  return plan_points(line.points);
}

void push_road_element(std::vector<Road>& roads, trace::ExportTrace& trace,
                       RoadElementType type, std::int32_t code, std::vector<Vector2> geometry,
                       std::span<const RoadElementSource> sources) {
  if (geometry.empty()) return;
  // The id is the size before the append, and the links use the same number: the element added to
  // a list of 7 gets id 7 and links "road:7". An empty geometry has returned by now, so it leaves
  // neither a gap nor a link.
  const auto id = static_cast<std::uint32_t>(roads.size());
  for (const RoadElementSource& source : sources) {
    trace.link(source.element, support::format("road:{}", id), source.relation, source.role);
  }
  roads.push_back(Road{type, std::move(geometry), id, code});
}

// Splits each segment where outline sides cross it and keeps the intervals whose midpoint no
// outline covers. For the segment (0,0) to (10,0) and a box from x = 4 to 6 across it, the cuts
// are 0, 0.4, 0.6 and 1 and the midpoints x = 2, 5 and 8. The middle one is covered, leaving
// pieces from 0 to 4 and from 6 to 10.
std::vector<std::vector<Vector2>> cut_at_outlines(std::span<const Vector2> line,
                                                  std::span<const std::vector<Vector2>> outlines) {
  std::vector<std::vector<Vector2>> pieces;
  std::vector<Vector2> current;
  std::vector<double> ts;
  const auto finish = [&] {
    if (current.size() >= 2) pieces.push_back(std::move(current));
    // The move leaves current in an unspecified state; clearing it makes it ready for the next
    // piece.
    current.clear();
  };
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const Vector2& p = line[k];
    const Vector2 d{line[k + 1].x - p.x, line[k + 1].y - p.y};
    ts.assign({0.0, 1.0});
    for (const std::vector<Vector2>& outline : outlines) {
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2& q = outline[i];
        const Vector2& next = outline[(i + 1) % outline.size()];
        const Vector2 e{next.x - q.x, next.y - q.y};
        const double denominator = d.x * e.y - d.y * e.x;
        // A side parallel to the segment, or one of no length, has no single crossing point, and
        // the divisions below would blow up.
        if (std::abs(denominator) < kParallel) continue;
        const Vector2 a{q.x - p.x, q.y - p.y};
        // t is the place of the crossing along the segment, u along the outline's side; it counts
        // only if both lie within 0 to 1.
        const double t = (e.y * a.x - e.x * a.y) / denominator;
        const double u = (a.x * d.y - a.y * d.x) / denominator;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) ts.push_back(t);
      }
    }
    std::sort(ts.begin(), ts.end());
    // Drops repeated cuts in place, such as the two from a corner shared by two sides. The list
    // must be sorted first, since each value is compared only with the last one kept. Otherwise an
    // interval of no length would be tested at a midpoint on the outline itself.
    std::size_t kept = 1;
    for (std::size_t i = 1; i < ts.size(); ++i) {
      if (!(std::abs(ts[i] - ts[kept - 1]) < kSameParameter)) ts[kept++] = ts[i];
    }
    ts.resize(kept);
    for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
      // No cut lies within the interval, so it is covered throughout or not at all, and its
      // midpoint speaks for all of it.
      const Vector2 m = along(p, d, (ts[i] + ts[i + 1]) / 2);
      const bool covered = std::any_of(outlines.begin(), outlines.end(),
                                       [&](const std::vector<Vector2>& o) { return inside(m, o); });
      if (covered) {
        finish();
        continue;
      }
      const Vector2 s = along(p, d, ts[i]);
      const Vector2 e = along(p, d, ts[i + 1]);
      if (current.empty()) {
        current.push_back(s);
      } else if (!(current.back() == s)) {
        if (current.size() == 1) {
          current = {s};
        } else {
          finish();
          current.push_back(s);
        }
      }
      current.push_back(e);
    }
  }
  finish();
  return pieces;
}

// " R1_1 " becomes "r1-1" and matches. The two sign numbers have to match as a whole, whereas
// "stop" need only be the beginning, as in "Stop sign".
bool is_stop_sign_code(std::string_view code) {
  std::string word = support::ascii_lower(support::trim_white_space(code));
  std::replace(word.begin(), word.end(), ' ', '-');
  std::replace(word.begin(), word.end(), '_', '-');
  return word.starts_with("stop") || word == "r1-1" || word == "206";
}

support::Result<std::vector<Road>, GpuDriveError> build_road_elements(
    const core::Map& map, trace::ExportTrace& trace, support::Cancellation* cancellation,
    exports::ShortLanes* unfolded) {
  // Asked once per lane and once per road, before any work on it; the crosswalk and stop sign
  // loops do not ask.
  const auto stop = [cancellation] { return exports::stop_if_asked(cancellation); };
  std::vector<Road> roads;
  const double step = map.metadata.sampling.max_segment_length;

  for (const Lane& lane : map.lanes) {
    KORVANE_TRY(stop());
    if (!drivable(&lane)) continue;
    const auto centre = core::lane_centerline_along_travel(lane, step);
    if (!centre) {
      return support::fail(said_at(GpuDriveError(centre.error()), exports::lane_place(lane)));
    }
    const RoadElementSource source{lane.id, std::nullopt, trace::LinkRel::Exact};
    push_road_element(roads, trace, RoadElementType::Lane, lane_code(map, lane),
                      plan_points(written_lane(lane.id, *centre, unfolded)),
                      std::span(&source, 1));
  }

  for (const core::Road& road : map.roads) {
    KORVANE_TRY(stop());
    // The lanes of junction roads went out in the loop above; only their lines and edges are left
    // out.
    if (road.junction) continue;
    // The outlines depend on the road and not on the section, so they are worked out once for all
    // its sections.
    const std::vector<std::vector<Vector2>> outlines = crossing_outlines(map, road.id);
    for (std::uint64_t section = 0; section < road.sections.size(); ++section) {
      KORVANE_TRY(push_section_lines(map, road.id, section, outlines, roads, trace));
    }
  }

  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::CrosswalkObject>(object.kind)) continue;
    const auto* band = std::get_if<core::BandGeometry>(&object.geometry);
    if (band == nullptr) continue;
    auto left = sample_plan_curve(band->left, step);
    // If the left line failed, right takes over that failed result, so the one test below covers
    // both lines and reports the first error.
    auto right = left ? sample_plan_curve(band->right, step) : left;
    if (!right) {
      return support::fail(
          said_at(GpuDriveError(right.error()), exports::object_place(map, object)));
    }
    std::vector<Vector2> outline = std::move(left).value();
    // The right line is appended backwards so that the points run round the band instead of
    // crossing it: left a, b and right c, d give a, b, d, c. The first point is not repeated at
    // the end.
    outline.insert(outline.end(), right->rbegin(), right->rend());
    const RoadElementSource source{object.id, std::nullopt, trace::LinkRel::Exact};
    push_road_element(roads, trace, RoadElementType::Crosswalk, 18, std::move(outline),
                      std::span(&source, 1));
  }

  for (const core::MapObject& object : map.objects) {
    const auto* sign = std::get_if<core::TrafficSignObject>(&object.kind);
    if (sign == nullptr || !is_stop_sign_code(sign->code)) continue;
    Vector2 position;
    if (const auto* point = std::get_if<core::PointGeometry>(&object.geometry)) {
      position = {point->point.x, point->point.y};
    } else if (const auto* line = std::get_if<core::LineGeometry>(&object.geometry)) {
      const core::Point3 start = core::Curve::start(line->line);
      const core::Point3 end = core::Curve::end(line->line);
      // A sign drawn as a line stands at the midpoint between its two ends, not halfway along the
      // curve: ends (2,0) and (4,6) give (3,3).
      position = {start.x + (end.x - start.x) * 0.5, start.y + (end.y - start.y) * 0.5};
    } else {
      // Any other geometry gives no point to stand the sign on; it is skipped and uses up no id.
      continue;
    }
    const RoadElementSource source{object.id, std::nullopt, trace::LinkRel::Exact};
    push_road_element(roads, trace, RoadElementType::StopSign, 17, {position},
                      std::span(&source, 1));
  }
  return roads;
}

}  // namespace korvane::gpudrive
