/*
 * Assembles what a river does to the land from offset lines of its centre line. Bank and bed
 * heights are worked out per centre point, then each is paired with its half width to give a left
 * and a right line. These lines are first copied into rings and height points and finally moved
 * into the breaklines, so that order must stay. The river needs at least one centre point, as the
 * last bed height is read.
 */
#include <algorithm>
#include <iterator>

#include "environment/sites/river.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

std::vector<double> bank_heights(const RiverSpec& river) {
  std::vector<double> heights;
  heights.reserve(river.centre.size());
  for (const core::Point3& p : river.centre) heights.push_back(p.z);
  return heights;
}

// The bed below each centre point: the lowest bank top so far, less the depth.
std::vector<double> bed_heights(const RiverSpec& river) {
  std::vector<double> heights;
  heights.reserve(river.centre.size());
  for (const core::Point3& p : river.centre) {
    const double bed = p.z - river.depth;
    // Carries the lowest value forward so that the bed never climbs: bank tops 10, 8, 9, 7 with
    // depth 2 give beds 8, 6, 6, 5.
    heights.push_back(heights.empty() ? bed : std::min(heights.back(), bed));
  }
  return heights;
}

// The two lines as one ring: `left`, then `right` backwards.
std::vector<core::Point3> join_ring(const std::vector<core::Point3>& left,
                                    const std::vector<core::Point3>& right) {
  std::vector<core::Point3> ring;
  ring.reserve(left.size() + right.size());
  ring.insert(ring.end(), left.begin(), left.end());
  // Reversing the right line lets the ring run down one side and back up the other instead of
  // crossing itself at the ends.
  ring.insert(ring.end(), right.rbegin(), right.rend());
  return ring;
}

}  // namespace

std::vector<core::Point3> river_outline(const RiverSpec& river, double spacing) {
  const std::vector<double> banks = bank_heights(river);
  const double half_width = river.width / 2;
  // The same bank lines as in river_shape, so the part's outline and the hole it cuts come from
  // the same points.
  return join_ring(river_offset_line(river.centre, banks, half_width, spacing),
                   river_offset_line(river.centre, banks, -half_width, spacing));
}

SiteOutput river_shape(const RiverSpec& river, std::string_view identifier, double spacing) {
  const std::vector<double> banks = bank_heights(river);
  const std::vector<double> beds = bed_heights(river);
  const double half_width = river.width / 2;
  const double half_bed = half_width - river.bank_slope * river.depth;
  std::vector<core::Point3> bank_left = river_offset_line(river.centre, banks, half_width, spacing);
  std::vector<core::Point3> bank_right =
      river_offset_line(river.centre, banks, -half_width, spacing);
  std::vector<core::Point3> bed_left = river_offset_line(river.centre, beds, half_bed, spacing);
  std::vector<core::Point3> bed_right = river_offset_line(river.centre, beds, -half_bed, spacing);
  std::vector<core::Point3> bed_centre = river_offset_line(river.centre, beds, 0, spacing);

  SiteOutput out;
  // The beds never rise along the river, so beds.back() is the lowest bed height.
  out.fill_areas.push_back(
      {plan_ring(join_ring(bed_left, bed_right)), std::move(bed_centre), beds.back()});
  out.holes.push_back(plan_ring(join_ring(bank_left, bank_right)));
  out.height_points.reserve(bank_left.size() + bank_right.size());
  out.height_points.insert(out.height_points.end(), bank_left.begin(), bank_left.end());
  out.height_points.insert(out.height_points.end(), bank_right.begin(), bank_right.end());
  // Takes the points by value so that callers can move a finished line in; after that the line
  // must not be read again.
  const auto line = [&](std::string_view side, std::vector<core::Point3> points,
                        std::string_view kind) {
    out.breaklines.push_back(
        {support::format("{}/{}", identifier, side), std::move(points), std::string(kind), false});
  };
  line("bank/left", std::move(bank_left), "bank");
  line("bank/right", std::move(bank_right), "bank");
  line("bed/left", std::move(bed_left), "bed");
  line("bed/right", std::move(bed_right), "bed");
  return out;
}

}  // namespace korvane::environment
