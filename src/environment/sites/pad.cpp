/*
 * Checks a pad and lays out its levelled yard. check_pad counts the points of the ring with the
 * same edge_pieces that pad_ring later splits the edges by, so the count that was checked is the
 * count laid out. pad_yard then uses that one ring for the edge line, fill area, hole, flat region
 * and height points, all at the mean height of the outline.
 */
#include "environment/sites/pad.hpp"

#include <cmath>

#include "core/geometry/count.hpp"
#include "environment/sites/part_limits.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

// Pieces of the edge from point i to the next, closing edge included: at least 1. A double.
double edge_pieces(const std::vector<core::Point3>& outline, std::size_t i, double spacing) {
  const core::Point3& from = outline[i];
  const core::Point3& to = outline[(i + 1) % outline.size()];
  // Rounding up keeps each piece no longer than the spacing: a 12 m edge at 5 m gives 2.4, so 3
  // pieces of 4 m.
  const double pieces = std::ceil(core::plan_distance(from, to) / spacing);
  // An edge between repeated points has length 0 and still counts as one piece, so its start point
  // stays in the ring.
  return pieces > 1 ? pieces : 1;
}

double ring_count(const PadSpec& pad, double spacing) {
  double count = 0;
  for (std::size_t i = 0; i < pad.outline.size(); ++i)
    count += edge_pieces(pad.outline, i, spacing);
  return count;
}

}  // namespace

support::Result<void, EnvironmentError> check_pad(const PadSpec& pad, double spacing) {
  if (pad.outline.size() < 3) {
    return support::fail(EnvironmentError::message_text(
        support::format("{}: a pad's outline has at least three points", pad.name)));
  }
  for (const core::Point3& p : pad.outline) {
    if (!core::is_finite(p)) {
      return support::fail(EnvironmentError::message_text(
          support::format("{}: the outline must be finite", pad.name)));
    }
  }
  PointTally tally;
  // Finite points can lie so far apart that the distance overflows to infinity; the tally takes
  // that as over the limit. With a single ring, the limit for one line is the one that decides.
  tally.add(ring_count(pad, spacing));
  if (tally.over()) return support::fail(too_large_to_lay_out(pad.name, spacing));
  return {};
}

double pad_level(const PadSpec& pad) {
  // Negative zero is the exact identity of addition: heights that are all -0.0 keep their sign,
  // which a start of 0.0 would lose.
  double sum = -0.0;
  for (const core::Point3& p : pad.outline) sum += p.z;
  return sum / static_cast<double>(pad.outline.size());
}

std::vector<core::Point3> pad_outline(const PadSpec& pad) {
  const double level = pad_level(pad);
  std::vector<core::Point3> outline;
  outline.reserve(pad.outline.size());
  for (const core::Point3& p : pad.outline) outline.push_back({p.x, p.y, level});
  return outline;
}

std::vector<core::Point3> pad_ring(const PadSpec& pad, double spacing) {
  // Guards the conversion to an integer count and the size of the ring; it holds once check_pad
  // has passed at this same spacing.
  KORVANE_ASSERT(ring_count(pad, spacing) <= kMostLinePoints, "a pad ring within the point limit");
  const double level = pad_level(pad);
  std::vector<core::Point3> ring;
  for (std::size_t i = 0; i < pad.outline.size(); ++i) {
    const core::Point3& from = pad.outline[i];
    const core::Point3& to = pad.outline[(i + 1) % pad.outline.size()];
    const std::uint64_t k = core::to_count(edge_pieces(pad.outline, i, spacing));
    for (std::uint64_t m = 0; m < k; ++m) {
      // f runs from 0 up to but not including 1, so the end of an edge is left to the next edge as
      // its start. With k = 3 it takes 0, 1/3 and 2/3.
      const double f = static_cast<double>(m) / static_cast<double>(k);
      ring.push_back({from.x + f * (to.x - from.x), from.y + f * (to.y - from.y), level});
    }
  }
  return ring;
}

SiteOutput pad_yard(const PadSpec& pad, std::string_view identifier, double spacing) {
  std::vector<core::Point3> ring = pad_ring(pad, spacing);
  const PlanRing plan = plan_ring(ring);
  SiteOutput out;
  out.breaklines.push_back({support::format("{}/edge", identifier), ring, "edge", true});
  out.fill_areas.push_back({plan, {}, pad_level(pad)});
  out.holes.push_back(plan);
  out.flat_regions.push_back(plan);
  // The ring is moved last, since the edge line above copies it.
  out.height_points = std::move(ring);
  return out;
}

}  // namespace korvane::environment
