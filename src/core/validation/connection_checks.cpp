/*
 * Compares the two lanes of each connection at the ends it names and appends an issue for whatever
 * does not fit. A connection first has its lanes and junction looked up; only when both lanes
 * exist does it go on to direction, then centre lines, then boundaries. The boundary comparison
 * takes its points from a cache that lives for one run. Issues pile up rather than stop the run,
 * so one connection can add several.
 */
#include "core/validation/connection_checks.hpp"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/map/lane_lines.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/keywords/keywords.hpp"
#include "support/format.hpp"
#include "support/page_containers.hpp"
#include "support/result.hpp"

namespace korvane::core {

using I = ValidationIssue;
using support::format;

namespace {

// A lane that does not run forward is left at the start of its stored lines and entered at their
// end, so this helper and the next mirror each other.
End leaving_end(const Lane& lane) {
  return lane.direction == Direction::Forward ? End::End : End::Start;
}

End entering_end(const Lane& lane) {
  return lane.direction == Direction::Forward ? End::Start : End::End;
}

Point3 point_at(const Curve& curve, End end) {
  return end == End::Start ? Curve::start(curve) : Curve::end(curve);
}

// The ends of a lane's left and right boundaries taken in its direction of travel.
struct TravelEnds {
  Point3 left_first;
  Point3 left_last;
  Point3 right_first;
  Point3 right_last;
};

// Only lanes that do not run forward can fail here: their lines come from lane_centerline, whose
// error is handed on.
support::Result<TravelEnds, GeometryError> travel_ends(const Lane& lane, double step) {
  if (lane.direction == Direction::Forward) {  // its lines as built, without copying them
    return TravelEnds{Curve::start(lane.left_boundary), Curve::end(lane.left_boundary),
                      Curve::start(lane.right_boundary), Curve::end(lane.right_boundary)};
  }
  auto lines = lane_centerline(lane, step);
  if (!lines) return support::fail(std::move(lines).error());
  return TravelEnds{Curve::start(lines->left), Curve::end(lines->left),
                    Curve::start(lines->right), Curve::end(lines->right)};
}

// Each lane's travel ends are made once, however many connections use the lane; a lane of
// the map is known by its position in the lane arena. The cache, megabytes on a large map, is
// pages of its own (see core::Arena).
class TravelEndsCache {
 public:
  TravelEndsCache(const Map& map, double step)
      : lanes_(map.lanes.elements().data()), step_(step), cache_(map.lanes.size()) {}

  // Fills the slot on first use and keeps failures too, so a lane whose lines cannot be built is
  // not tried again. The slots are sized once in the constructor, so a returned reference stays
  // valid while further lanes are asked for.
  const support::Result<TravelEnds, GeometryError>& of(const Lane& lane) {
    // The subtraction gives a valid index only for a lane that lies in the map's own arena; a copy
    // of a lane would index outside the cache.
    auto& held = cache_[static_cast<std::size_t>(&lane - lanes_)];
    if (!held) held.emplace(travel_ends(lane, step_));
    return *held;
  }

 private:
  const Lane* lanes_;
  double step_;
  using Held = std::optional<support::Result<TravelEnds, GeometryError>>;
  support::PageVector<Held> cache_;
};

// The station where traffic leaves or enters a lane.
double leaving_station(const Lane& lane) {
  return lane.direction == Direction::Forward ? lane.station_range.second
                                              : lane.station_range.first;
}

double entering_station(const Lane& lane) {
  return lane.direction == Direction::Forward ? lane.station_range.first
                                              : lane.station_range.second;
}

void check_direction(const LaneConnection& c, const Lane& from, const Lane& to,
                     std::vector<ValidationIssue>& issues) {
  if (c.from.end != leaving_end(from)) {
    issues.push_back(I::InconsistentConnection{
        c.id, format("lane {} runs {} so traffic leaves by its {} end, not its {} end", from.id,
                     direction_word(from.direction), end_word(leaving_end(from)),
                     end_word(c.from.end))});
  }
  if (c.to.end != entering_end(to)) {
    issues.push_back(I::InconsistentConnection{
        c.id, format("lane {} runs {} so traffic enters by its {} end, not its {} end", to.id,
                     direction_word(to.direction), end_word(entering_end(to)),
                     end_word(c.to.end))});
  }
}

void check_boundaries(const LaneConnection& c, const Lane& from, const Lane& to, bool sidewalks,
                      double tolerance, TravelEndsCache& cache,
                      std::vector<ValidationIssue>& issues) {
  const auto& a = cache.of(from);
  if (!a) {
    issues.push_back(I::GeometryFailure{a.error().message()});
    return;
  }
  const auto& b = cache.of(to);
  if (!b) {
    issues.push_back(I::GeometryFailure{b.error().message()});
    return;
  }
  // The connection may name the end by which traffic enters its first lane, as between sidewalks,
  // so the points follow the named end: first points at the entering end, last points otherwise.
  const bool a_first = c.from.end == entering_end(from);
  const bool b_first = c.to.end == entering_end(to);
  const Point3 a_left = a_first ? a->left_first : a->left_last;
  const Point3 a_right = a_first ? a->right_first : a->right_last;
  const Point3 b_left = b_first ? b->left_first : b->left_last;
  const Point3 b_right = b_first ? b->right_first : b->right_last;

  // fmax and fmin let a number win over NaN.
  double gap = std::fmax(distance(a_left, b_left), distance(a_right, b_right));
  // Two sidewalks may meet head to head, where the left line of one lies on the right line of the
  // other, so the better of the straight and crossed pairings counts.
  if (sidewalks) {
    const double crossed = std::fmax(distance(a_left, b_right), distance(a_right, b_left));
    gap = std::fmin(gap, crossed);
  }
  const double change = std::fabs(WidthProfile::width_at(from.width, leaving_station(from)) -
                                  WidthProfile::width_at(to.width, entering_station(to)));
  double mismatch = gap - change;
  // The negated test also catches NaN, which a plain test for below zero would miss.
  if (!(mismatch >= 0)) mismatch = 0;  // negative or NaN
  if (mismatch > tolerance) {
    issues.push_back(
        I::Discontinuity{format("the lane boundaries of connection {} do not meet", c.id), mismatch});
  }
}

}  // namespace

void check_lane_connections(const Map& map, double tolerance,
                            std::vector<ValidationIssue>& issues) {
  TravelEndsCache cache(map, map.metadata.sampling.max_segment_length);
  for (const LaneConnection& c : map.connections) {
    const Lane* from = map.lanes.get(c.from.lane);
    const Lane* to = map.lanes.get(c.to.lane);
    if (!from) issues.push_back(I::MissingLane{c.id.str(), c.from.lane});
    if (!to) issues.push_back(I::MissingLane{c.id.str(), c.to.lane});
    if (c.junction && !map.junctions.contains(*c.junction)) {
      issues.push_back(I::MissingJunction{c.id.str(), *c.junction});
    }
    // Both lanes and the junction are looked up before this, so a broken connection reports all
    // its missing parts; the checks below dereference both lanes.
    if (!from || !to) continue;

    const bool sidewalks =
        from->lane_type == LaneType::Sidewalk && to->lane_type == LaneType::Sidewalk;
    if (!sidewalks) check_direction(c, *from, *to, issues);

    const double gap = distance(point_at(from->centerline, c.from.end),
                                point_at(to->centerline, c.to.end));
    if (gap > tolerance) issues.push_back(I::ConnectionGap{c.id, gap});

    check_boundaries(c, *from, *to, sidewalks, tolerance, cache, issues);
  }
}

}  // namespace korvane::core
