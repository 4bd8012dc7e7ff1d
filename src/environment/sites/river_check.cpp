/*
 * Decides whether a river can be laid out before any line is built. The shape is tested first and
 * the point counts last, because the counts use the widths that the earlier tests have accepted.
 * The first failed test gives the error.
 */
#include <cmath>

#include "environment/sites/part_limits.hpp"
#include "environment/sites/river.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kLeastHalfBed = 0.5;  // m: a bed must be more than 1 m wide

EnvironmentError refusal(std::string text) {
  return EnvironmentError::message_text(std::move(text));
}

}  // namespace

support::Result<void, EnvironmentError> check_river(const RiverSpec& river, double spacing) {
  bool finite = river.centre.size() >= 2;
  for (const core::Point3& p : river.centre) finite = finite && core::is_finite(p);
  if (!finite) {
    return support::fail(refusal(
        support::format("{}: a river needs a centre line of two finite points", river.name)));
  }
  if (!(river.width > 0) || !std::isfinite(river.width) || !(river.depth > 0) ||
      !std::isfinite(river.depth)) {
    return support::fail(
        refusal(support::format("{}: a river needs a positive width and depth", river.name)));
  }
  // Half the bed left after both banks have run out: width 20, depth 3 and bank_slope 2 leave 10 -
  // 6 = 4, a bed 8 m wide. A NaN slope makes this NaN, which the negated tests below refuse.
  const double half_bed = river.width / 2 - river.bank_slope * river.depth;
  if (!(river.bank_slope >= 0) || !std::isfinite(river.bank_slope) || !(half_bed > kLeastHalfBed)) {
    return support::fail(
        refusal(support::format("{}: banks {} m deep at a bank_slope of {} leave no bed in a "
                                "width of {} m",
                                river.name, river.depth, river.bank_slope, river.width)));
  }
  const double half_width = river.width / 2;
  // Counts the five lines that river_shape lays out: two banks, two bed edges and the bed's centre
  // line.
  PointTally tally;
  tally.add(river_offset_line_count(river.centre, half_width, spacing) +
            river_offset_line_count(river.centre, -half_width, spacing));
  tally.add(river_offset_line_count(river.centre, half_bed, spacing) +
            river_offset_line_count(river.centre, -half_bed, spacing));
  tally.add(river_offset_line_count(river.centre, 0, spacing));
  if (tally.over()) return support::fail(too_large_to_lay_out(river.name, spacing));
  return {};
}

}  // namespace korvane::environment
