#include "lanelet2_export/held_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "core/map/junction.hpp"
#include "lanelet2_export/boundary_loops.hpp"
#include "lanelet2_export/bound_middles.hpp"
#include "lanelet2_export/drawn_in_bounds.hpp"
#include "lanelet2_export/joined_ends.hpp"

namespace korvane::lanelet2_export {

namespace {

// A line across the section shorter than this gives no direction; a segment shorter than this
// says nothing of the way a line runs.
constexpr double kLeast = 1e-6;  // metres

core::Point3 unit_plan(const core::Point3& v) {
  const double length = std::hypot(v.x, v.y);
  return length > 0 ? core::Point3{v.x / length, v.y / length, 0} : core::Point3{};
}

// The road's direction at a place among the samples, between those of the samples either side.
core::Point3 direction_at(double at, std::span<const core::Point3> directions) {
  const double last = static_cast<double>(directions.size() - 1);
  const double place = std::clamp(std::isfinite(at) ? at : 0.0, 0.0, last);
  const auto i = static_cast<std::size_t>(std::floor(place));
  const double t = place - static_cast<double>(i);
  if (t <= 0 || i + 1 >= directions.size()) return directions[i];
  const core::Point3 mixed = unit_plan(directions[i] * (1 - t) + directions[i + 1] * t);
  return mixed == core::Point3{} ? directions[i] : mixed;
}

// Where point i of a line lies among the samples, `at` giving where its points lie (held_line;
// empty: point i at sample i).
double place_of(std::span<const double> at, std::size_t i) {
  return at.empty() ? static_cast<double>(i) : at[i];
}

// The road's direction at point i of a line, `at` as for place_of.
core::Point3 direction_of_point(std::span<const double> at,
                                std::span<const core::Point3> directions, std::size_t i) {
  return direction_at(place_of(at, i), directions);
}

// The road's direction between two places whose directions are `a` and `b`: halfway between
// them; none where the road turns round by more than a right angle between them (a corner of
// its plan view), which leaves the way between them unknown.
std::optional<core::Point3> between(const core::Point3& a, const core::Point3& b) {
  if (!(core::plan_dot(a, b) > 0)) return std::nullopt;
  return unit_plan(a + b);
}

// Whether a stretch of consecutive segments runs back against the road further than the joint
// tolerance in one go; a segment along which the road's direction is not known says nothing.
// `along(i)` is the road's direction along segment i, from point i to point i + 1, if known.
template <class Along>
bool runs_back_far(const std::vector<core::Point3>& points, const Along& along) {
  double run = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const core::Point3 segment = points[i + 1] - points[i];
    if (!(std::hypot(segment.x, segment.y) > kLeast)) continue;
    const std::optional<core::Point3> way = along(i);
    if (!way) continue;
    const double ahead = core::plan_dot(segment, *way);
    if (ahead < 0) {
      run -= ahead;
      continue;
    }
    if (run > core::kJointTolerance) return true;
    run = 0;
  }
  return run > core::kJointTolerance;
}

// Whether a line of n points, `at` and `directions` as for held_line, can be looked at: two
// points or more, each with its place among the samples, and the road's directions known.
bool usable_places(std::size_t n, std::span<const double> at,
                   std::span<const core::Point3> directions) {
  return n >= 2 && (at.empty() || at.size() == n) && !directions.empty();
}

// Whether a stretch of the line runs back against the road further than the joint tolerance in
// one go (runs_back_far), the road's direction along each segment halfway between its ends' (a
// segment where the road turns round by more than a right angle says nothing: a corner of its
// plan view, which leaves the way between them unknown), `at` and `directions` as for
// held_line.
bool runs_back_against_road(const core::Polyline3& line, std::span<const double> at,
                            std::span<const core::Point3> directions) {
  if (!usable_places(line.points.size(), at, directions)) return false;
  return runs_back_far(line.points, [&](std::size_t i) {
    return between(direction_of_point(at, directions, i),
                   direction_of_point(at, directions, i + 1));
  });
}

// Whether a stretch of the line runs back against the road further than the joint tolerance in
// one go (runs_back_far), the road's direction along each segment the mean of its directions at
// the segment's ends and at every sample between them: a segment that spans a turn, as what is
// held of the inside of a short turn does, runs against the way the road takes round it. A
// segment between two neighbouring places where the road turns round by more than a right
// angle (a corner of its plan view) says nothing, as in runs_back_against_road.
bool runs_back_over_turns(const core::Polyline3& line, std::span<const double> at,
                          std::span<const core::Point3> directions) {
  if (!usable_places(line.points.size(), at, directions)) return false;
  return runs_back_far(line.points, [&](std::size_t i) -> std::optional<core::Point3> {
    const double from = place_of(at, i);
    const double to = place_of(at, i + 1);
    const core::Point3 first = direction_at(from, directions);
    const core::Point3 last = direction_at(to, directions);
    core::Point3 sum = first + last;
    bool spans = false;
    const double last_sample = static_cast<double>(directions.size() - 1);
    for (double k = std::floor(std::fmin(from, to)) + 1; k < std::fmax(from, to) && k <= last_sample;
         k += 1) {
      sum = sum + directions[static_cast<std::size_t>(k)];
      spans = true;
    }
    if (!spans) return between(first, last);
    const core::Point3 mean = unit_plan(sum);
    if (mean == core::Point3{}) return std::nullopt;
    return mean;
  });
}

// Which points a walk from the first point keeps: each that lies no further than the joint
// tolerance behind the point furthest ahead so far, in the road's direction between the two
// (where the road turns round between them, its direction at the point). `step` +1 walks from
// the first point on, -1 from the last point back (ahead then means behind).
std::vector<bool> walk_kept(const std::vector<core::Point3>& points,
                            const std::vector<core::Point3>& directions, int step) {
  const std::size_t n = points.size();
  std::vector<bool> kept(n, false);
  std::size_t held = step > 0 ? 0 : n - 1;
  kept[held] = true;
  for (std::size_t k = 1; k < n; ++k) {
    const std::size_t j = step > 0 ? k : n - 1 - k;
    const core::Point3 along = between(directions[held], directions[j]).value_or(directions[j]);
    const double ahead = core::plan_dot(points[j] - points[held], along) * step;
    if (ahead < -core::kJointTolerance) continue;
    kept[j] = true;
    if (ahead > 0) held = j;
  }
  return kept;
}

// The way a line runs from its first point (`step` +1) or into its last (-1), in plan: from
// that point to the point kWayReach along it (the whole line where it is shorter); none where
// that has no length.
std::optional<core::Point3> way_over_end(const std::vector<core::Point3>& points, int step) {
  const std::size_t n = points.size();
  const auto at = [&](std::size_t k) -> const core::Point3& {
    return step > 0 ? points[k] : points[n - 1 - k];
  };
  double along = 0;
  core::Point3 reached = at(0);
  for (std::size_t k = 1; k < n; ++k) {
    const double length = core::plan_distance(at(k - 1), at(k));
    if (along + length >= kWayReach) {
      const double t = length > 0 ? (kWayReach - along) / length : 0;
      reached = at(k - 1) + (at(k) - at(k - 1)) * t;
      break;
    }
    along += length;
    reached = at(k);
  }
  const core::Point3 way = (reached - at(0)) * static_cast<double>(step);
  const double length = std::hypot(way.x, way.y);
  if (!(length > kLeast)) return std::nullopt;
  return core::Point3{way.x / length, way.y / length, 0};
}

}  // namespace

std::optional<core::Polyline3> kept_within_ends(const core::Polyline3& line) {
  const std::vector<core::Point3>& points = line.points;
  const std::size_t n = points.size();
  // A line whose ends lie nearer than the reach (the inside of a turn round a corner point,
  // coming back to where it starts) has no way at its ends to judge by.
  if (n < 3 || !(core::plan_distance(points.front(), points.back()) > kWayReach)) {
    return std::nullopt;
  }
  std::vector<bool> kept(n, true);
  bool left_out = false;
  for (const int step : {1, -1}) {
    const std::optional<core::Point3> way = way_over_end(points, step);
    if (!way) continue;
    const core::Point3& end = step > 0 ? points.front() : points.back();
    double along = 0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
      const std::size_t i = step > 0 ? k : n - 1 - k;
      const std::size_t before = step > 0 ? i - 1 : i + 1;
      along += core::plan_distance(points[before], points[i]);
      if (along > kWayReach) break;
      // Behind the first point, or past the last.
      if (core::plan_dot(points[i] - end, *way) * step < 0) {
        kept[i] = false;
        left_out = true;
      }
    }
  }
  if (!left_out) return std::nullopt;
  core::Polyline3 out;
  for (std::size_t i = 0; i < n; ++i) {
    if (kept[i]) out.points.push_back(points[i]);
  }
  return out;
}

std::optional<std::pair<const core::Curve*, const core::Curve*>> outermost_boundaries(
    std::span<const core::Lane* const> lanes) {
  std::optional<std::pair<const core::Curve*, const core::Curve*>> out;
  std::int32_t highest = 0;
  std::int32_t lowest = 0;
  for (const core::Lane* lane : lanes) {
    for (const auto& [edge, curve] : {std::pair{lane->left_edge, &lane->left_boundary},
                                      std::pair{lane->right_edge, &lane->right_boundary}}) {
      if (!out) {
        out.emplace(curve, curve);
        highest = lowest = edge;
        continue;
      }
      if (edge > highest) {
        highest = edge;
        out->first = curve;
      }
      if (edge < lowest) {
        lowest = edge;
        out->second = curve;
      }
    }
  }
  return out;
}

std::optional<std::vector<core::Point3>> road_directions(const core::Polyline3& leftmost,
                                                         const core::Polyline3& rightmost) {
  const std::size_t n = leftmost.points.size();
  if (n == 0 || rightmost.points.size() != n) return std::nullopt;
  std::vector<core::Point3> out(n);
  std::vector<bool> known(n, false);
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    const core::Point3 across = leftmost.points[i] - rightmost.points[i];
    if (!(std::hypot(across.x, across.y) > kLeast)) continue;
    // The road runs with the left normal turned a right angle clockwise.
    out[i] = unit_plan(core::Point3{across.y, -across.x, 0});
    known[i] = true;
    any = true;
  }
  if (!any) return std::nullopt;
  // Where the two meet: the nearest sample's direction, the earlier of two as near.
  std::vector<std::size_t> from(n, std::numeric_limits<std::size_t>::max());
  std::size_t last = from[0];
  for (std::size_t i = 0; i < n; ++i) {
    if (known[i]) last = i;
    from[i] = last;
  }
  last = std::numeric_limits<std::size_t>::max();
  for (std::size_t i = n; i-- > 0;) {
    if (known[i]) last = i;
    if (known[i]) continue;
    const std::size_t before = from[i];
    const bool use_after = before == std::numeric_limits<std::size_t>::max() ||
                           (last != std::numeric_limits<std::size_t>::max() &&
                            last - i < i - before);
    out[i] = out[use_after ? last : before];
  }
  return out;
}

std::optional<HeldLine> held_line(const core::Polyline3& line, std::span<const double> at,
                                  std::span<const core::Point3> directions) {
  const std::vector<core::Point3>& points = line.points;
  const std::size_t n = points.size();
  if (n < 3 || !usable_places(n, at, directions)) return std::nullopt;
  if (!runs_back_against_road(line, at, directions)) return std::nullopt;
  std::vector<core::Point3> along;
  along.reserve(n);
  for (std::size_t i = 0; i < n; ++i) along.push_back(direction_of_point(at, directions, i));
  // A point stays when walks from both ends keep it; the ends always stay.
  const std::vector<bool> forward = walk_kept(points, along, 1);
  const std::vector<bool> backward = walk_kept(points, along, -1);
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0 || i + 1 == n || (forward[i] && backward[i])) kept.push_back(i);
  }
  if (kept.size() == n) return std::nullopt;
  // A line that comes back to where it starts (the inside of a turn round a corner point) held
  // to little more than that point would have no length to run anywhere: it stays as it is.
  if (std::none_of(kept.begin(), kept.end(), [&](std::size_t i) {
        return core::plan_distance(points[i], points.front()) > kOnePointLength;
      })) {
    return std::nullopt;
  }
  HeldLine out;
  out.line.points.reserve(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    out.line.points.push_back(points[kept[k]]);
    if (k == 0) continue;
    // Each point left out against the segment written in its place.
    const std::span<const core::Point3> segment(out.line.points.end() - 2, 2);
    for (std::size_t i = kept[k - 1] + 1; i < kept[k]; ++i) {
      out.moved = std::fmax(out.moved, plan_distance_to(points[i], segment));
    }
  }
  return out;
}

namespace {

// A boundary shaped as the export writes it before the way lanelet2's reader takes its lane's
// lanelet is looked at: its loops cut out, held where it runs back against the road and folds
// back against the centre line of a lane it bounds; with that lane, when it folds, and whether
// its ends lie apart, not one point (a line that comes back to the very point it starts from,
// the inside of a turn round a corner point, or to a point its ends are joined at, meets the
// lanes before and after it whichever way it is read).
struct Shaped {
  WrittenBound bound;
  std::optional<FoldBeside> fold;
  bool ends_apart = false;
};

Shaped shaped(const core::Polyline3& samples, const std::vector<core::Point3>& directions,
              const FoldsAgainst& folds, const JointPoints& joints) {
  Shaped out;
  std::vector<double> at;
  out.bound.line = without_loops(samples, &at);
  const core::Polyline3& line = out.bound.line ? *out.bound.line : samples;
  if (!runs_back_against_road(line, at, directions)) {
    out.bound.with_road = true;
    return out;
  }
  std::optional<HeldLine> held = held_line(line, at, directions);
  out.fold = folds(line);
  // With its loops cut out, the line's points no longer stand at the stations of the lane's
  // centre line's samples; round a turn so tight that the inside of it loops about the lane's
  // centre line, they may lie nearer other stretches of it than their own: the samples as they
  // are say whether the boundary folds back against it.
  const bool folds_as_cut = out.fold.has_value();
  if (!out.fold && out.bound.line) out.fold = folds(samples);
  if (held && folds_as_cut) {
    out.bound.line = std::move(held->line);
    out.bound.moved = held->moved;
  }
  const core::Point3& first = samples.points.front();
  const core::Point3& last = samples.points.back();
  out.ends_apart = core::distance(first, last) > kOnEnd && !joints.joined(first, last);
  return out;
}

// The boundary drawn in from past the centre of the turn (drawn_in_line) about the lane's
// centre line, when that runs with the road.
std::optional<DrawnInLine> drawn_in(const core::Polyline3& samples, const core::Polyline3& centre,
                                    const std::vector<core::Point3>& directions) {
  std::vector<double> at;
  std::optional<DrawnInLine> drawn = drawn_in_line(samples, centre, directions, &at);
  if (!drawn || runs_back_over_turns(drawn->line, at, directions)) return std::nullopt;
  return drawn;
}

}  // namespace

namespace {

WrittenBound shaped_bound(const core::Polyline3& samples,
                          const std::optional<std::vector<core::Point3>>& directions,
                          const FoldsAgainst& folds, const JointPoints& joints) {
  if (!directions || directions->size() != samples.points.size()) {
    WrittenBound out;
    out.line = without_loops(samples);
    return out;
  }
  Shaped mine = shaped(samples, *directions, folds, joints);
  if (!mine.fold || !mine.ends_apart) return std::move(mine.bound);
  const FoldBeside lane = *mine.fold;
  mine.bound.reader_matters = true;
  if (lane.other == nullptr) {
    mine.bound.read_turned = true;
    return std::move(mine.bound);
  }
  // The lane's other boundary as shaped too, folding back against this lane's centre line alone.
  const auto other_folds = [&](const core::Polyline3& line) -> std::optional<FoldBeside> {
    if (!folds_back(line, *lane.centre)) return std::nullopt;
    return FoldBeside{lane.centre, &samples, !lane.left, lane.backward};
  };
  const Shaped other = shaped(*lane.other, *directions, other_folds, joints);
  // Each side as shaped, then drawn in where it folds with its ends apart; the lane's left and
  // right taken in that order whichever side this is, so that both its sides pick alike.
  struct Side {
    const core::Polyline3* shaped = nullptr;
    std::optional<DrawnInLine> drawn;
  };
  const auto side = [&](const Shaped& s, const core::Polyline3& raw) {
    Side out{s.bound.line ? &*s.bound.line : &raw, std::nullopt};
    if (s.fold && s.ends_apart) out.drawn = drawn_in(raw, *lane.centre, *directions);
    return out;
  };
  const Side mine_side = side(mine, samples);
  const Side other_side = side(other, *lane.other);
  const Side& left = lane.left ? mine_side : other_side;
  const Side& right = lane.left ? other_side : mine_side;
  for (const auto& [left_drawn, right_drawn] :
       {std::pair{false, false}, std::pair{false, true}, std::pair{true, false},
        std::pair{true, true}}) {
    if ((left_drawn && !left.drawn) || (right_drawn && !right.drawn)) continue;
    const core::Polyline3& left_line = left_drawn ? left.drawn->line : *left.shaped;
    const core::Polyline3& right_line = right_drawn ? right.drawn->line : *right.shaped;
    if (!readable_along_road(left_line.points, right_line.points, lane.backward)) continue;
    const bool drawn = lane.left ? left_drawn : right_drawn;
    if (drawn) {
      mine.bound.line = mine_side.drawn->line;
      mine.bound.moved = mine_side.drawn->moved;
      mine.bound.drawn_in = true;
    }
    return std::move(mine.bound);
  }
  mine.bound.read_turned = true;
  return std::move(mine.bound);
}

}  // namespace

WrittenBound written_bound(const core::Polyline3& samples,
                           const std::optional<std::vector<core::Point3>>& directions,
                           const FoldsAgainst& folds, const JointPoints& joints) {
  WrittenBound out = shaped_bound(samples, directions, folds, joints);
  if (auto kept = kept_within_ends(out.line ? *out.line : samples)) out.line = std::move(kept);
  return out;
}

namespace {

// The curve sampled, kept in `slot` the first time it is asked for (no points: it cannot be);
// none when it cannot be.
const core::Polyline3* sampled_once(std::optional<core::Polyline3>& slot, const core::Curve& curve,
                                    double step) {
  if (!slot) {
    auto sampled = core::Curve::to_polyline(curve, step);
    slot = sampled ? std::move(sampled).value() : core::Polyline3{};
  }
  return slot->points.empty() ? nullptr : &*slot;
}

}  // namespace

const core::Polyline3* SectionCentres::boundary(std::size_t k, bool left) {
  return sampled_once(bounds_[k][left ? 0 : 1],
                      left ? lanes_[k]->left_boundary : lanes_[k]->right_boundary, step_);
}

const core::Polyline3* SectionCentres::centre(std::size_t k) {
  return sampled_once(centres_[k], lanes_[k]->centerline, step_);
}

}  // namespace korvane::lanelet2_export
