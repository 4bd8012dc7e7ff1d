#include "lanelet2_export/walkway_cuts.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/geometry/point.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

namespace {

// A cut this close to a sample is that sample.
constexpr double kOnSample = 1e-6;  // metres
// A cut this close to a lane's end, or past it, is at the end: a sidewalk piece shorter than
// this is no use to anyone walking, and a band edge drawn square to the road at the band's
// middle may miss a curved sidewalk's end cap by a little.
constexpr double kAtEnd = 0.5;  // metres

// A line of a band (an edge, or its middle) through its two ends, from `a` to `b`.
struct EdgeLine {
  core::Point3 a;
  core::Point3 b;

  core::Point3 direction() const { return b - a; }
  // Where a point lies along the line, in metres from `a`.
  double along(const core::Point3& p) const {
    const core::Point3 d = direction();
    const double length = std::hypot(d.x, d.y);
    return length > 0 ? core::plan_dot(p - a, d) / length : 0;
  }
};

// Where the line crosses the polyline nearest to `near` (metres along the line), the ends of
// the polyline drawn on by kAtEnd; nothing when it does not cross.
std::optional<LineCut> cut_polyline(const EdgeLine& line, const core::Polyline3& polyline,
                                    double near) {
  const std::vector<core::Point3>& p = polyline.points;
  if (p.size() < 2) return std::nullopt;
  const core::Point3 d = line.direction();
  const auto side = [&](const core::Point3& q) { return core::plan_cross(d, q - line.a); };
  std::optional<LineCut> best;
  double best_gap = 0;
  const auto consider = [&](LineCut cut) {
    const double gap = std::fabs(line.along(cut.point) - near);
    if (!best || gap < best_gap) {
      best = cut;
      best_gap = gap;
    }
  };
  const std::size_t last = p.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    const double s0 = side(p[i]);
    const double s1 = side(p[i + 1]);
    if ((s0 > 0 && s1 > 0) || (s0 < 0 && s1 < 0) || s0 == s1) continue;
    const double t = s0 / (s0 - s1);
    consider(LineCut{static_cast<double>(i) + t, p[i] + (p[i + 1] - p[i]) * t, std::nullopt});
  }
  // Past an end, on the end segment drawn on.
  const auto beyond = [&](std::size_t from, std::size_t to) {
    const core::Point3 v = p[to] - p[from];
    const double length = std::hypot(v.x, v.y);
    const double s0 = side(p[from]);
    const double s1 = side(p[to]);
    if (!(length > 0) || s0 == s1) return;
    // Along from -> to, 1 at `to` (which the loop above misses when the crossing rounds onto
    // it from outside), more past it.
    const double t = s0 / (s0 - s1);
    if (t >= 1 && (t - 1) * length <= kAtEnd) {
      consider(LineCut{static_cast<double>(to), p[to], to});
    }
  };
  beyond(1, 0);
  beyond(last - 1, last);
  return best;
}

// Snaps a cut onto a sample it falls on.
void snap(LineCut& cut, const core::Polyline3& polyline) {
  if (cut.sample) return;
  const std::size_t below = static_cast<std::size_t>(std::floor(cut.along));
  for (std::size_t i : {below, below + 1}) {
    if (i < polyline.points.size() && core::distance(cut.point, polyline.points[i]) <= kOnSample) {
      cut = LineCut{static_cast<double>(i), polyline.points[i], i};
      return;
    }
  }
}

void move_to(LineCut& cut, const core::Polyline3& polyline, std::size_t i) {
  cut = LineCut{static_cast<double>(i), polyline.points[i], i};
}

// The band line's cut across the lane, nothing where it misses one of its lines.
std::optional<SidewalkCut> cut_lane(const EdgeLine& line, const LanePolylines& lines,
                                    double near) {
  auto left = cut_polyline(line, lines.left, near);
  auto right = cut_polyline(line, lines.right, near);
  auto centre = cut_polyline(line, lines.centre, near);
  if (!left || !right || !centre) return std::nullopt;
  SidewalkCut cut{*left, *right, *centre, false};
  const auto near_end = [&](const LineCut& c, const core::Polyline3& polyline, bool first) {
    const core::Point3& end = first ? polyline.points.front() : polyline.points.back();
    return core::distance(c.point, end) <= kAtEnd;
  };
  for (bool first : {true, false}) {
    if (near_end(cut.left, lines.left, first) || near_end(cut.right, lines.right, first)) {
      move_to(cut.left, lines.left, first ? 0 : lines.left.points.size() - 1);
      move_to(cut.right, lines.right, first ? 0 : lines.right.points.size() - 1);
      move_to(cut.centre, lines.centre, first ? 0 : lines.centre.points.size() - 1);
      cut.at_end = true;
      return cut;
    }
  }
  snap(cut.left, lines.left);
  snap(cut.right, lines.right);
  snap(cut.centre, lines.centre);
  return cut;
}

// A sidewalk among the crosswalk's lanes, with its polylines.
struct Candidate {
  const core::Lane* lane = nullptr;
  const LanePolylines* lines = nullptr;
};

// Where a line ends on a sidewalk among the candidates: the first on which it ends (at its
// start, or at its end), with the cut across it and whether its left boundary is the kerb.
struct LineLanding {
  core::LaneId lane;
  SidewalkCut cut;
  bool kerb_left = false;
};

std::optional<LineLanding> line_landing(const EdgeLine& line, bool at_start,
                                        const std::vector<Candidate>& sidewalks) {
  const double end = at_start ? 0 : line.along(line.b);
  for (const Candidate& candidate : sidewalks) {
    const auto cut = cut_lane(line, *candidate.lines, end);
    if (!cut) continue;
    const double l = line.along(cut->left.point);
    const double r = line.along(cut->right.point);
    // The band's end lies on the sidewalk, between its boundaries.
    if (!(std::min(l, r) - kOnSample <= end && end <= std::max(l, r) + kOnSample)) continue;
    // The kerb is the boundary nearer the band's other end, across the road.
    return LineLanding{candidate.lane->id, *cut, at_start ? l > r : l < r};
  }
  return std::nullopt;
}

// Under each band edge and under its middle line, the first sidewalk on which the line ends
// (at its start, or at its end), with the cut across it.
std::optional<CrosswalkLanding> landing(const std::array<EdgeLine, 2>& edges, bool at_start,
                                        const std::vector<Candidate>& sidewalks) {
  CrosswalkLanding out;
  out.at_edge_start = at_start;
  for (std::size_t k = 0; k < 2; ++k) {
    const auto found = line_landing(edges[k], at_start, sidewalks);
    if (!found) return std::nullopt;
    out.lanes[k] = found->lane;
    out.cuts[k] = found->cut;
    out.kerb_left[k] = found->kerb_left;
  }
  const EdgeLine middle{(edges[0].a + edges[1].a) * 0.5, (edges[0].b + edges[1].b) * 0.5};
  const auto found = line_landing(middle, at_start, sidewalks);
  if (!found) return std::nullopt;
  out.middle_lane = found->lane;
  out.middle = found->cut;
  out.middle_kerb_left = found->kerb_left;
  return out;
}

// The lane's polylines at `step`.
support::Result<LanePolylines, Lanelet2Error> lane_polylines(const core::Lane& lane, double step) {
  LanePolylines out;
  KORVANE_TRY_ASSIGN(out.left, core::Curve::to_polyline(lane.left_boundary, step));
  KORVANE_TRY_ASSIGN(out.right, core::Curve::to_polyline(lane.right_boundary, step));
  KORVANE_TRY_ASSIGN(out.centre, core::Curve::to_polyline(lane.centerline, step));
  return out;
}

}  // namespace

support::Result<WalkwayCuts, Lanelet2Error> find_walkway_cuts(const core::Map& map, double step) {
  WalkwayCuts out;
  std::unordered_map<core::LaneId, LanePolylines>& polylines = out.polylines;
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::CrosswalkObject>(object.kind)) continue;
    const auto* band = std::get_if<core::BandGeometry>(&object.geometry);
    if (band == nullptr) continue;
    std::vector<Candidate> sidewalks;
    for (const core::LaneId& id : object.lanes) {
      const core::Lane* lane = map.lanes.get(id);
      if (lane == nullptr || lane->lane_type != core::LaneType::Sidewalk) continue;
      auto found = polylines.find(id);
      if (found == polylines.end()) {
        KORVANE_TRY_ASSIGN(LanePolylines lines, lane_polylines(*lane, step));
        if (lines.left.points.size() < 2 || lines.right.points.size() < 2 ||
            lines.centre.points.size() < 2) {
          continue;
        }
        found = polylines.emplace(id, std::move(lines)).first;
      }
      sidewalks.push_back(Candidate{lane, &found->second});
    }
    if (sidewalks.empty()) continue;
    const std::array<EdgeLine, 2> edges{
        EdgeLine{core::Curve::start(band->left), core::Curve::end(band->left)},
        EdgeLine{core::Curve::start(band->right), core::Curve::end(band->right)}};
    for (bool at_start : {true, false}) {
      const auto found = landing(edges, at_start, sidewalks);
      if (!found) continue;
      if (!found->middle.at_end) out.by_lane[found->middle_lane].push_back(found->middle);
      out.by_crosswalk[object.id].push_back(*found);
    }
  }
  for (auto& [lane, cuts] : out.by_lane) {
    std::stable_sort(cuts.begin(), cuts.end(), [](const SidewalkCut& a, const SidewalkCut& b) {
      return a.centre.along < b.centre.along;
    });
    // Two bands sharing an edge cut once there.
    cuts.erase(std::unique(cuts.begin(), cuts.end(),
                           [](const SidewalkCut& a, const SidewalkCut& b) {
                             return core::distance(a.left.point, b.left.point) <= kOnSample &&
                                    core::distance(a.right.point, b.right.point) <= kOnSample;
                           }),
               cuts.end());
  }
  return out;
}

std::vector<std::optional<std::size_t>> samples_between(const LineCut& from, const LineCut& to,
                                                       std::size_t count) {
  std::vector<std::optional<std::size_t>> out{from.sample};
  // Samples strictly after `from` and strictly before `to`.
  const double first = from.sample ? static_cast<double>(*from.sample) + 1 : std::ceil(from.along);
  for (double i = first; i < to.along && i < static_cast<double>(count); i += 1) {
    if (to.sample && static_cast<double>(*to.sample) == i) break;
    if (!from.sample && i == from.along) continue;
    out.emplace_back(static_cast<std::size_t>(i));
  }
  out.push_back(to.sample);
  return out;
}

LineCut first_cut(const core::Polyline3& line) { return LineCut{0, line.points.front(), 0}; }

LineCut last_cut(const core::Polyline3& line) {
  const std::size_t last = line.points.size() - 1;
  return LineCut{static_cast<double>(last), line.points[last], last};
}

}  // namespace korvane::lanelet2_export
